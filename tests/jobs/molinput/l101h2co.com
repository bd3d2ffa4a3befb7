# HF/STO-3G Links=(101)

Formaldehyde, Cartesian cards for C and O, Z-matrix cards for H

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.203
H 1 1.099 2 121.8
H 1 1.099 2 121.8 3 180.0

