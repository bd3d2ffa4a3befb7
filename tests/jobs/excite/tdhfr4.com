# HF/STO-3G TDHF=(Roots=4,Root=4) Units=AU SCF=Converge=10 IOp(914/33=1)

Water STO-3G, TDHF: the fourth of the 10 singlets (the whole matrix)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

