# HF/STO-3G Links=(101,9002) Units=AU

Water in bohr, Cartesian

0 1
O 0.0 0.0 0.0
H 0.0 1.4 1.1
H 0.0 -1.4 1.1

Line after the molecule
