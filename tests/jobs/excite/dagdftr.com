# HF/STO-3G CIS Units=AU IOp(914/23=-2)

Water, the density-functional diagonal: the removed form

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

