# UB3LYP/6-31G TDDFT=(Roots=16) SCF=Converge=10 DFTGrid=35110 IOp(914/33=1)

Allyl radical UB3LYP/6-31G (C2v), the 16 lowest TDDFT states

0 2
C 0.0 0.0 0.46
C 0.0 1.23 -0.18
C 0.0 -1.23 -0.18
H 0.0 0.0 1.55
H 0.0 2.16 0.37
H 0.0 1.30 -1.26
H 0.0 -2.16 0.37
H 0.0 -1.30 -1.26

--LINK1--
# UB3LYP/6-31G TDDFT=(Roots=20) SCF=Converge=10 DFTGrid=35110 IOp(914/33=1)

Allyl radical UB3LYP/6-31G (C2v), the 20 lowest TDDFT states

0 2
C 0.0 0.0 0.46
C 0.0 1.23 -0.18
C 0.0 -1.23 -0.18
H 0.0 0.0 1.55
H 0.0 2.16 0.37
H 0.0 1.30 -1.26
H 0.0 -2.16 0.37
H 0.0 -1.30 -1.26

--LINK1--
# UB3LYP/6-31G TDDFT=(Roots=30) SCF=Converge=10 DFTGrid=35110 IOp(914/33=1)

Allyl radical UB3LYP/6-31G (C2v), the 30 lowest TDDFT states

0 2
C 0.0 0.0 0.46
C 0.0 1.23 -0.18
C 0.0 -1.23 -0.18
H 0.0 0.0 1.55
H 0.0 2.16 0.37
H 0.0 1.30 -1.26
H 0.0 -2.16 0.37
H 0.0 -1.30 -1.26

