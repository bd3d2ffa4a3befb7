# HF/STO-3G

Two hydrogens 1e-5 angstrom apart, as a mistyped coordinate makes them

0 1
H  0.0  0.0  0.0
H  0.0  0.0  0.00001

