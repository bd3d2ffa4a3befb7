# HF/STO-3G Coord=Redundant Links=(101) IOp(101/27=2)

HCN

0 1
H   0.00   0.00   0.00
C   0.00   0.00   1.06
N   0.00   0.00   2.22

HNC with its atoms in another order

0 1
C   0.00   0.00   0.00
N   0.00   0.00   1.17
H   0.00   0.00   2.17

