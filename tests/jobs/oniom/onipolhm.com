# CIS=(Root=1)/6-31G* Polar NoSymm IOp(1014/33=1)

The model system of onipol.com alone at its high level: formaldehyde, its
link hydrogen at 0.72 of the C-C bond from the carbonyl carbon

0 1
H      0.420000     0.000000     0.000000
C      1.500000     0.000000     0.000000
O      2.110000     1.050000     0.000000
H      2.030000    -0.960000     0.010000

