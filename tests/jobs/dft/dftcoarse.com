# SVWN/STO-3G Units=AU DFTGrid=3006

Water on a grid too coarse for its density

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

