# B3LYP/6-31G* TDDFT=(Roots=4,Triplets) IOp(914/33=1)

Carbon dioxide, TDDFT: the 3Sigma-u state among the triplets alone

0 1
C 0.0 0.0  0.0
O 0.0 0.0  1.16
O 0.0 0.0 -1.16

