# HF/STO-3G

Hydrogen peroxide, Cartesian coordinates

0 1
O   0.0   0.7375  -0.05
O   0.0  -0.7375  -0.05
H   0.8   0.9      0.45
H  -0.8  -0.9      0.45

