# HF/STO-3G Stability=Correct Units=AU SCF=Converge=10

H2 STO-3G at 4.0 bohr: stability, correction along the instability, UHF

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

