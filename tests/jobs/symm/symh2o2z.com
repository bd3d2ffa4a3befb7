# HF/STO-3G

Hydrogen peroxide, the Z-matrix of the same geometry, symmetry-equal values sharing a variable

0 1
O
O 1 R2
H 1 R3 2 A3
H 2 R3 1 A3 3 D4
Variables:
R2 1.475
R3 0.957291099927
A3 99.773273878377
D4 115.989233583833

