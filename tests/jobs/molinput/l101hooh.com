# HF/STO-3G Links=(101)

Hydrogen peroxide, symbolic Z-matrix with a dihedral

0 1
H
O 1 roh
O 2 roo 1 a
H 3 roh 2 a 1 d
Variables:
roh 0.967
roo 1.456
a 102.3
d 113.7

