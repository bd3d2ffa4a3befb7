# HF/STO-3G Coord=RedEdit Print=1 Links=(101) IOp(101/27=2)

Water, the first structure

0 1
O   0.00   0.00   0.00
H   0.00   0.76   0.59
H   0.00  -0.76   0.59

2 3 R

Water, the second structure, wider

0 1
O   0.00   0.00   0.00
H   0.00   0.90   0.40
H   0.00  -0.90   0.40

2 3

