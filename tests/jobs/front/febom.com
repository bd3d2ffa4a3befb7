# HF/STO-3G

Water, the job file begins with a byte-order mark

0 1
O
H 1 0.96
H 1 0.96 2 104.5

