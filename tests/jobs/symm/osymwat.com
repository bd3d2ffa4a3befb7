# HF/6-31G* Cartesian Units=AU SCF=Converge=10 IOp(502/33=2) Checkpoint=osymwat

Water, its orbitals with their symmetry labels

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

