# HF/STO-3G Coord=RedEdit

Water with a bond edited to 1.0e6 angstrom

0 1
O
H 1 0.96
H 1 0.96 2 104.5

1 2 1.0e6

