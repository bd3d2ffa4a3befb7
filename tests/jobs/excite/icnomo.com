# HF/6-31G* CIS=(Roots=3) Units=AU IOp(914/42=2)

Water 6-31G*, the whole matrix without MO integrals

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

