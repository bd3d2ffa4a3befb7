# HF/6-31G* Cartesian CIS=(Roots=3) Units=AU SCF=Converge=10 NoSymm

Water without symmetry: its states without labels

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

