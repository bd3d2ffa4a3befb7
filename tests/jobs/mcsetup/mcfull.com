# CASSCF(2,2)/STO-3G IOp(405/46=11)

Hydrogen molecule, CAS(2,2) asked for in full

0 1
H
H 1 0.74

