# HF/STO-3G Links=(101)

Input that ends inside the molecule

0 1
O
H 1 0.96
