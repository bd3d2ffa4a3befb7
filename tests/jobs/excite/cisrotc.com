# UHF/cc-pVDZ CIS=(Roots=3) SCF=Converge=10 Checkpoint=cisrotc IOp(914/9=8) IOp(914/33=1) IOp(914/42=3)

CH3 radical, UHF CIS states over degenerate orbitals, the first step

0 2
C  0.0       0.0      0.0
H  1.079     0.0      0.0
H -0.5395    0.934441 0.0
H -0.5395   -0.934441 0.0

--LINK1--
# UHF/cc-pVDZ CIS=(Roots=3) SCF=Converge=10 Checkpoint=cisrotc Guess=Read IOp(914/49=2) IOp(914/9=8) IOp(914/33=1)

CH3 radical, the states restarted from the first step's

0 2
C  0.0       0.0      0.0
H  1.079     0.0      0.0
H -0.5395    0.934441 0.0
H -0.5395   -0.934441 0.0

