# HF/6-31G TDHF=(Roots=15) Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G, TDHF: 15 of the 40 singlets (the whole matrix)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

