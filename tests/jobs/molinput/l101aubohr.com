# HF/STO-3G Units=AU

Water with its coordinates in bohr under Units=AU

0 1
O  0.0  0.0    0.0
H  0.0  1.4305  1.1093
H  0.0 -1.4305  1.1093

