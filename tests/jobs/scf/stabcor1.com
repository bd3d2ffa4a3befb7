# HF/STO-3G Stability=Correct Units=AU SCF=Converge=10 IOp(918/14=3) IOp(918/33=1)

H2 STO-3G at 4.0 bohr: one rotation along the instability at lambda 0.75

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

 0 0     0                0.75

