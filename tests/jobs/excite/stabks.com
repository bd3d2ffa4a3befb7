# PBE/STO-3G TDDFT=(Roots=1,Singlets) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2 STO-3G at 1.4 bohr, PBE, TDDFT=(Roots=1,Singlets)

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

--LINK1--
# PBE/STO-3G TDDFT=(Roots=1,Triplets) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2 STO-3G at 1.4 bohr, PBE, TDDFT=(Roots=1,Triplets)

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

--LINK1--
# PBE/STO-3G Stability Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2 STO-3G at 1.4 bohr, PBE, Stability

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

--LINK1--
# B3LYP/STO-3G TDDFT=(Roots=1,Singlets) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2 STO-3G at 1.4 bohr, B3LYP, TDDFT=(Roots=1,Singlets)

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

--LINK1--
# B3LYP/STO-3G TDDFT=(Roots=1,Triplets) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2 STO-3G at 1.4 bohr, B3LYP, TDDFT=(Roots=1,Triplets)

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

--LINK1--
# B3LYP/STO-3G Stability Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2 STO-3G at 1.4 bohr, B3LYP, Stability

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

