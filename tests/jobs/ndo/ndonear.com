# CNDO

Two hydrogens 1e-9 angstrom apart (a Z-matrix)

0 1
H
H 1 1.0e-9

