# HF/STO-3G Links=(101)

Water, a charge beyond any molecule

-2147483648 1
O
H 1 0.96
H 1 0.96 2 104.5

