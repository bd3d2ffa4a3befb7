# HF/STO-3G Hessian2E Units=AU IOp(703/11=14)

Water: the Fock-derivative algorithm of link 703 gives no force constants

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

