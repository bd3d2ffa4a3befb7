# HF/STO-3G Coord=Redundant Links=(101) IOp(101/27=2)

H3 exchange, reactant: H1-H2 0.70, H2...H3 2.00 angstrom

0 2
H   0.00   0.00   0.00
H   0.00   0.00   0.70
H   0.00   0.00   2.70

H3 exchange, product: H1...H2 2.00, H2-H3 0.70 angstrom

0 2
H   0.00   0.00   0.00
H   0.00   0.00   2.00
H   0.00   0.00   2.70

