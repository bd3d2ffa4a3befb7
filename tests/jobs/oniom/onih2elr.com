# HF/STO-3G Hessian2E SCF=Tight NoSymm

The real system of onih2e.com alone at its low level

0 1
C      0.000000     0.000000     0.000000
H     -0.390000     1.020000     0.050000
H     -0.370000    -0.490000     0.900000
H     -0.400000    -0.530000    -0.860000
O      1.420000     0.030000    -0.020000
H      1.750000    -0.870000     0.040000

