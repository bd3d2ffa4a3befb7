# HF/6-31G TDHF=(Roots=2,Singlets) SCF=Converge=10 Checkpoint=exordrst IOp(914/33=1)

Carbon monoxide 6-31G (C*v), TDHF singlets, the first step

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.128

--LINK1--
# HF/6-31G TDHF=(Roots=6,Singlets,Triplets,Root=8) SCF=Converge=10 Checkpoint=exordrst Geom=CheckPoint Guess=Read IOp(914/49=2) IOp(914/33=1)

Carbon monoxide 6-31G, 6 TDHF singlets and 6 triplets restarted from the stored singlets

0 1

--LINK1--
# HF/6-31G TDHF=(Roots=6,Singlets,Triplets,Root=8) SCF=Converge=10 IOp(914/33=1)

Carbon monoxide 6-31G, 6 TDHF singlets and 6 triplets from the start

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.128

