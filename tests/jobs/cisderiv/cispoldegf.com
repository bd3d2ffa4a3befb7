# HF/6-31G CIS(Root=1) Freq

CH3F, C3v, 6-31G: the force constants of one component of its first (E) singlet

0 1
C   0.000000   0.000000  -0.632000
F   0.000000   0.000000   0.751000
H   0.000000   1.026000  -0.996000
H   0.888542  -0.513000  -0.996000
H  -0.888542  -0.513000  -0.996000

