# HF/6-31G* CIS=(Roots=3) Units=AU IOp(914/42=33)

Water 6-31G*, a spin-flip block without MO integrals

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

