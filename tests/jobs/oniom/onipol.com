# ONIOM(CIS=(Root=1)/6-31G*:HF/STO-3G) Polar

Acetaldehyde in two layers: the formyl group high, the polarizability of
its first excited state there, a link hydrogen for the methyl carbon

0 1 0 1
C      0.000000     0.000000     0.000000  L  H  2  0.72
C      1.500000     0.000000     0.000000  H
O      2.110000     1.050000     0.000000  H
H      2.030000    -0.960000     0.010000  H
H     -0.380000    -1.020000     0.050000  L
H     -0.370000     0.540000     0.880000  L
H     -0.390000     0.480000    -0.890000  L

