# PBE/6-31G* TDDFT=(Roots=4) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, TDDFT PBE singlets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# PBE/6-31G* TDDFT=(Roots=4) IOp(914/70=2) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, TDDFT PBE singlets, the scaled form asked for

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# B3LYP/6-31G* TDDFT=(Roots=4) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, TDDFT B3LYP singlets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# B3LYP/6-31G* TDDFT=(Roots=4) IOp(914/70=2) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, TDDFT B3LYP singlets, the scaled form asked for

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# PBE/STO-3G TDDFT=(Roots=4) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Water STO-3G, TDDFT PBE singlets (4 of the 10 singlets)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# PBE/STO-3G TDDFT=(Roots=4) IOp(914/70=2) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Water STO-3G, TDDFT PBE singlets, the scaled form asked for

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

