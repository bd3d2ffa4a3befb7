# HF/STO-3G IOp(502/6=-5)

Water, a negative convergence criterion

0 1
O
H 1 0.96
H 1 0.96 2 104.5

