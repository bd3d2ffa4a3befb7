# HF/STO-3G Coord=RedEdit Links=(101) Print=1

Hydrogen peroxide, O-O set to 1.400 angstrom

0 1
O
O 1 1.460
H 1 0.970 2 100.0
H 2 0.970 1 100.0 3 120.0

1 2 1.400

