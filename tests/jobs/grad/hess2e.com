# HF/STO-3G Hessian2E SCF=(Converge=10) Units=AU

Water, RHF/STO-3G: the two-electron part of the force constants

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

