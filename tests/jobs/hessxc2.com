# B3LYP/6-31G Hessian2E SCF=(Converge=10) Units=AU IOp(703/33=2) NProc=2

Water, RB3LYP/6-31G: the two-electron and exchange-correlation parts of the force constants

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

