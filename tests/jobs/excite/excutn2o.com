# HF/6-31G TDHF=(Roots=3,Singlets) SCF=Converge=10 Checkpoint=excutn2o IOp(914/33=1)

Nitrous oxide 6-31G (C*v), TDHF singlets, the first step

0 1
N 0.0 0.0 -1.128
N 0.0 0.0 0.0
O 0.0 0.0 1.184

--LINK1--
# HF/6-31G TDHF=(Roots=6,Singlets,Triplets) SCF=Converge=10 Checkpoint=excutn2o Geom=CheckPoint Guess=Read IOp(914/49=2) IOp(914/33=1)

Nitrous oxide 6-31G, 6 TDHF singlets and 6 triplets restarted from the stored singlets

0 1

--LINK1--
# HF/6-31G TDHF=(Roots=6,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Nitrous oxide 6-31G, 6 TDHF singlets and 6 triplets from the start

0 1
N 0.0 0.0 -1.128
N 0.0 0.0 0.0
O 0.0 0.0 1.184

