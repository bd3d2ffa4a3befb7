# HF/STO-3G Links=(101)

Water, a bond of 1e300 angstrom

0 1
O
H 1 1e300
H 2 0.96 1 104.5
H 3 0.96 2 104.5 1 120.0

