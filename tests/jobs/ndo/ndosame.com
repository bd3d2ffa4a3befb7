# CNDO

Two hydrogens at the same place

0 1
H     0.0  0.0  0.0
H     0.0  0.0  0.0
O     0.0  0.0  1.0

