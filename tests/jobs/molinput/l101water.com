# HF/STO-3G Links=(101)

Water, Z-matrix with numbers

0 1
O
H 1 0.96
H 1 0.96 2 104.5

