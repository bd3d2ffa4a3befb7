# B3LYP/6-31G* Units=AU DFTGrid=150974

Water, B3LYP on 150 radial shells and 974 angular points

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

