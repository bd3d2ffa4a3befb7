# HF/cc-pVDZ Hessian2E SCF=(Converge=10) Units=AU NProc=2

Water, RHF/cc-pVDZ (pure d): the two-electron part of the force constants

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

