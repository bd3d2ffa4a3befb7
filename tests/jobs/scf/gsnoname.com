# HF/STO-3G Units=AU Guess=Read

Water, orbitals read with no checkpoint file named

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

