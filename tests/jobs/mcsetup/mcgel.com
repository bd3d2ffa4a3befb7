# CASSCF(4,4,SetUp)/STO-3G IOp(405/21=110000)

Water, CAS(4,4) by Gelfand tableaux, the coupling coefficients in NDATA and MC000

0 1
O
H 1 0.96
H 1 0.96 2 104.5

