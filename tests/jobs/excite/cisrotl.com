# HF/cc-pVDZ CIS=(Roots=3,Singlets) SCF=Converge=10 Checkpoint=cisrotl IOp(914/9=8) IOp(914/33=1) IOp(914/42=3)

LiH, CIS singlets over its degenerate pi orbitals, the first step

0 1
Li 0.0 0.0 0.0
H  0.0 0.0 1.5957

--LINK1--
# HF/cc-pVDZ CIS=(Roots=3,Singlets) SCF=Converge=10 Checkpoint=cisrotl Guess=Read IOp(914/49=2) IOp(914/9=8) IOp(914/33=1)

LiH, the states restarted from the first step's

0 1
Li 0.0 0.0 0.0
H  0.0 0.0 1.5957

