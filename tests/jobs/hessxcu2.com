# UPBE/6-31G Hessian2E SCF=(Converge=10) Units=AU IOp(703/33=2) NProc=2

NH2 doublet, UPBE/6-31G: the two-electron and exchange-correlation parts of the force constants

0 2
N 0.0 0.0 0.2
H 0.0 1.5 -0.8
H 0.0 -1.5 -0.8

