# HF/STO-3G Links=(9001,9002)

Water

0 1
O
H 1 0.96
H 1 0.96 2 104.5

