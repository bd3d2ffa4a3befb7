# HF/6-31G* CIS=(Roots=3,Singlets) SCF=Converge=10 IOp(914/33=1)

trans-Glyoxal 6-31G* (C2h), the 3 lowest CIS singlets: the third lies 5.4e-6 hartree below the fourth

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

--LINK1--
# HF/6-31G* CIS=(Roots=3,Singlets) NoSymm SCF=Converge=10 IOp(914/33=1)

trans-Glyoxal 6-31G* without symmetry, the 3 lowest CIS singlets

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

--LINK1--
# HF/6-31G* CIS=(Roots=1,Singlets) SCF=Converge=10 IOp(914/33=1)

trans-Glyoxal 6-31G* (C2h), the 1 lowest CIS singlets

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

--LINK1--
# HF/6-31G* CIS=(Roots=5,Singlets) SCF=Converge=10 IOp(914/33=1)

trans-Glyoxal 6-31G* (C2h), the 5 lowest CIS singlets

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

--LINK1--
# HF/6-31G* CIS=(Roots=14,Singlets) SCF=Converge=10 IOp(914/33=1)

trans-Glyoxal 6-31G* (C2h), the 14 lowest CIS singlets

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

