# HF/STO-3G Gradient Units=AU IOp(703/10=2)

Water: second derivatives are not in this build

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

