# HF/STO-3G CIS=(Roots=3) SCF=Converge=10 IOp(502/33=2)

Ammonia pulled out of shape (C1): its orbitals and states without labels

0 1
N 0.0 0.0 0.1
H 0.05 0.97 -0.22
H 0.84 -0.45 -0.31
H -0.78 -0.52 -0.27

