# B3LYP/6-31G* TDDFT=(Roots=4,Singlets,Triplets) IOp(914/33=1)

Carbon dioxide, TDDFT: the 1Sigma-u and 3Sigma-u states share one energy

0 1
C 0.0 0.0  0.0
O 0.0 0.0  1.16
O 0.0 0.0 -1.16

