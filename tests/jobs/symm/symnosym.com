# HF/STO-3G NoSymm Links=(101)

Water, symmetry off

0 1
O
H 1 0.96
H 1 0.96 2 104.5

