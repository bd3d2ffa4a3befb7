# B3LYP/STO-3G TDDFT=(Roots=2) Units=AU DFTGrid=150974 SCF=Converge=10 IOp(914/33=1)

Water STO-3G, TDDFT B3LYP: 2 of the 10 singlets, the whole matrix the cheaper road

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

