# MP2/STO-3G CIS Units=AU IOp(802/6=1) IOp(914/42=2) IOp(914/23=2)

Water, the density-functional diagonal of the in-core matrix: its functional evaluation is not available

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

