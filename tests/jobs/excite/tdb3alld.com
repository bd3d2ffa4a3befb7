# B3LYP/STO-3G TDDFT=(Roots=10) Units=AU DFTGrid=150974 SCF=Converge=10 IOp(914/9=7) IOp(914/33=1) IOp(914/42=3)

Water STO-3G, TDDFT B3LYP: all 10 singlets (Davidson iterations)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

