# CAS(2,2)/STO-3G IOp(405/21=110000)

Hydrogen molecule, CAS(2,2) asked for in full: NDATA and MC000 written, then the error end

0 1
H
H 1 0.74

