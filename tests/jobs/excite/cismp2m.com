# MP2/STO-3G Units=AU SCF=Converge=10

Water STO-3G, the ground-state MP2 energy

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

