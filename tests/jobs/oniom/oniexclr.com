# HF/STO-3G Gradient NoSymm

The real system of oniexc.com alone at its low level: acetaldehyde

0 1
C      0.000000     0.000000     0.000000
C      1.500000     0.000000     0.000000
O      2.110000     1.050000     0.000000
H      2.030000    -0.960000     0.010000
H     -0.380000    -1.020000     0.050000
H     -0.370000     0.540000     0.880000
H     -0.390000     0.480000    -0.890000

