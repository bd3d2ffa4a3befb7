# HF/STO-3G

Ammonia placed by a dummy centre on the axis

0 1
X
N 1 1.0
H 2 nh 1 a
H 2 nh 1 a 3 120.0
H 2 nh 1 a 3 -120.0

nh 1.012
a 112.0

--LINK1--
# HF/STO-3G

Ammonia from Cartesian cards

0 1
N   0.0               0.0               1.0
H   0.938310060822    0.0               1.379101872537
H  -0.469155030411    0.812600349298    1.379101872537
H  -0.469155030411   -0.812600349298    1.379101872537

--LINK1--
# HF/STO-3G

HCN made linear by a dummy centre

0 1
C
N 1 1.156
X 1 1.0 2 90.0
H 1 1.064 3 90.0 2 180.0

--LINK1--
# HF/STO-3G

HCN from Cartesian cards

0 1
C   0.0   0.0   0.0
N   0.0   0.0   1.156
H   0.0   0.0  -1.064

