# HF/6-31G* Gradient SCF=(Converge=10) Units=AU IOp(703/33=2)

Water, RHF/6-31G* (Cartesian d) gradient

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

