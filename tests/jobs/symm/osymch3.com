# UHF/6-31G* Cartesian SCF=Converge=10 IOp(502/33=2)

Methyl radical, its orbitals with their symmetry labels

0 2
C 0.0 0.0 0.0
H 1.079 0.0 0.0
H -0.5395 0.934441 0.0
H -0.5395 -0.934441 0.0

