# HF/STO-3G Units=AU

Water with its coordinates in angstrom under Units=AU, which reads them in bohr

0 1
O  0.0  0.0    0.0
H  0.0  0.757  0.587
H  0.0 -0.757  0.587

