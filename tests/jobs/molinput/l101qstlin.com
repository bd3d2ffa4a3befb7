# HF/STO-3G Coord=Redundant Links=(101) IOp(101/27=2)

HCN, linear

0 1
H 0.0 0.0 0.0
C 0.0 0.0 1.066
N 0.0 0.0 2.219

HNC, linear: the structure between them passes C through N

0 1
H 0.0 0.0 3.329
C 0.0 0.0 1.0
N 0.0 0.0 2.329

