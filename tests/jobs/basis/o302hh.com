# HF/6-31G** Units=AU Links=(101,301,302,401,502)

H2 with its atoms 0.05 bohr apart: a nearly dependent basis

0 1
H  0.0  0.0  0.0
H  0.0  0.0  0.05

