# CASSCF(4,4,SetUp)/STO-3G IOp(405/46=13)

Water, the determinants of CAS(4,4) and their coupling lists

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
# CAS(3,4,setup)/STO-3G IOp(405/46=2)

Water cation, a doublet: Hartree-Waller triplets refused

1 2
O
H 1 0.96
H 1 0.96 2 104.5

