# HF/STO-3G CIS=(Roots=3,MP2) Force Units=AU

Water STO-3G, forces beside the CIS-MP2 correction (refused)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

