# HF/6-31G* Hessian2E SCF=(Converge=10) Units=AU IOp(703/11=3)

Water, RHF/6-31G*: the d and f quartets by Rys quadrature (IAlg 3), the s and p quartets beside them

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

