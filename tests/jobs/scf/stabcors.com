# HF/STO-3G Stability=Correct Units=AU SCF=Converge=10

H2 STO-3G at 1.4 bohr: stable, nothing to correct

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

