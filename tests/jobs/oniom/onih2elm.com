# HF/STO-3G Hessian2E SCF=Tight NoSymm

The model system of onih2e.com alone at its low level: the link hydrogen
at 0.75 of the C-O bond from C

0 1
C      0.000000     0.000000     0.000000
H     -0.390000     1.020000     0.050000
H     -0.370000    -0.490000     0.900000
H     -0.400000    -0.530000    -0.860000
H      1.065000     0.022500    -0.015000

