# HF/STO-3G CIS Units=AU IOp(914/23=2) IOp(914/33=6)

Water, the density-functional diagonal: its functional evaluation is not available (print level 6)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

