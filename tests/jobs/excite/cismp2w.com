# HF/STO-3G CIS=(Roots=3,MP2) Units=AU SCF=Converge=10 IOp(914/9=8)

Water STO-3G, CIS with the CIS-MP2 correction of the lowest singlet

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

