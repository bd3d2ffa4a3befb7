# HF/6-31G* Hessian2E SCF=(Converge=10) Units=AU IOp(703/11=14)

Water, RHF/6-31G*: the force constants through the Fock-derivative step (IAlg 14), with the molecule's symmetry

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

