# ONIOM(B3LYP/6-31G*:HF/STO-3G) Hessian2E SCF=Tight

Methanol in two layers: the methyl group high, a link hydrogen for O

0 1 0 1
C      0.000000     0.000000     0.000000  H
H     -0.390000     1.020000     0.050000  H
H     -0.370000    -0.490000     0.900000  H
H     -0.400000    -0.530000    -0.860000  H
O      1.420000     0.030000    -0.020000  L  H  1  0.75
H      1.750000    -0.870000     0.040000  L

