# B3LYP/6-31G* TDDFT=(TDA,Roots=13,Singlets,Triplets) DFTGrid=35110 SCF=Converge=10 IOp(914/33=1)

Acetylene 6-31G*, B3LYP TDA Roots=13 Singlets,Triplets

0 1
C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638

--LINK1--
# B3LYP/6-31G* TDDFT=(TDA,Roots=13,Singlets) DFTGrid=35110 SCF=Converge=10 IOp(914/33=1)

Acetylene 6-31G*, B3LYP TDA Roots=13 Singlets

0 1
C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638

--LINK1--
# B3LYP/6-31G* TDDFT=(TDA,Roots=13,Triplets) DFTGrid=35110 SCF=Converge=10 IOp(914/33=1)

Acetylene 6-31G*, B3LYP TDA Roots=13 Triplets

0 1
C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638

