# HF/6-31G* CIS=(Roots=2,Singlets) SCF=Converge=10 IOp(914/33=1) Checkpoint=lowrgly

trans-Glyoxal 6-31G* (C2h), two CIS singlets stored

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

--LINK1--
# HF/6-31G* CIS=(Roots=4,Singlets,Triplets) Guess=Read IOp(914/49=2) SCF=Converge=10 IOp(914/33=1) Checkpoint=lowrgly

trans-Glyoxal 6-31G*, four singlets and four triplets restarted from the two stored singlets

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

--LINK1--
# HF/6-31G* CIS=(Roots=2,Singlets) NoSymm SCF=Converge=10 IOp(914/33=1) Checkpoint=lowrgln

trans-Glyoxal 6-31G* without symmetry, two CIS singlets stored

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

--LINK1--
# HF/6-31G* CIS=(Roots=4,Singlets,Triplets) Guess=Read IOp(914/49=2) NoSymm SCF=Converge=10 IOp(914/33=1) Checkpoint=lowrgln

trans-Glyoxal 6-31G* without symmetry, four singlets and four triplets restarted from the two stored singlets

0 1
C  0.0     0.7640 0.0
C  0.0    -0.7640 0.0
O  1.0600  1.3470 0.0
O -1.0600 -1.3470 0.0
H -0.9550  1.3380 0.0
H  0.9550 -1.3380 0.0

