# B3LYP/6-31G* TDDFT=(Roots=1,Singlets) IOp(914/33=1)

Carbon dioxide, TDDFT: the 1Sigma-u state among the singlets alone

0 1
C 0.0 0.0  0.0
O 0.0 0.0  1.16
O 0.0 0.0 -1.16

