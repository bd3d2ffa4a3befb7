# HF/STO-3G Stability Units=AU SCF=Converge=10 IOp(914/8=-3) IOp(914/33=1)

H2 STO-3G at 4.0 bohr, stability with the iteration stopped at the instability

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

