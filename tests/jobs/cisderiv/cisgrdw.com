# HF/6-31G* CIS=(Roots=3,Singlets) Units=AU SCF=Converge=10 IOp(914/10=1) IOp(914/15=2) IOp(914/8=2) IOp(914/33=1)

Water 6-31G*, CIS gradient terms of the second root, frozen core

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

