# HF/6-31G* CIS=(Roots=5,Singlets,Triplets) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1) IOp(914/42=3)

Water 6-31G*, CIS singlets and triplets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

