# HF/STO-3G Stability Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2 STO-3G at 1.4 bohr, stability

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

