# HF/STO-3G Links=(101)

Ammonia with a dummy centre on the axis

0 1
X
N 1 1.0
H 2 nh 1 a
H 2 nh 1 a 3 120.0
H 2 nh 1 a 3 -120.0

nh 1.012
a 111.2

