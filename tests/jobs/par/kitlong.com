# HF/aug-cc-pVDZ Units=AU SCF=(Conver=10)

Water, its integrals in memory longer than a frame of the kit

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

