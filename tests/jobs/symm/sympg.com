# HF/STO-3G Links=(101)

Water, Z-matrix

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
# HF/STO-3G Links=(101)

Ammonia, Cartesian, coordinates off by up to 1.0D-4 angstrom

0 1
N   0.00003   -0.00002    0.10001
H   0.94004    0.00000   -0.26996
H  -0.46996    0.81409   -0.27003
H  -0.47003   -0.81406   -0.27000

--LINK1--
# HF/STO-3G Links=(101)

Methane, Z-matrix with tetrahedral angles

0 1
C
H 1 1.09
H 1 1.09 2 109.4712206
H 1 1.09 2 109.4712206 3 120.0
H 1 1.09 2 109.4712206 3 -120.0

--LINK1--
# HF/STO-3G Links=(101)

Carbon dioxide

0 1
C   0.0  0.0  0.0
O   0.0  0.0  1.16
O   0.0  0.0 -1.16

--LINK1--
# HF/STO-3G Links=(101)

Water cation

1 2
O
H 1 0.99
H 1 0.99 2 108.0

