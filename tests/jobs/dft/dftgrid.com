# PBE/STO-3G Units=AU DFTGrid=20

Water with a grid code without angular points

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

