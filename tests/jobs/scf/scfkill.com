# HF/STO-3G SCF=(Converge=20,MaxIter=2000)

Water iterated until it is stopped

0 1
O
H 1 0.96
H 1 0.96 2 104.5

