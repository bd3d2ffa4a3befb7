# HF/6-31G* Stability=Correct Units=AU IOp(502/17=20)

N2 at 5.0 bohr: an RHF -> UHF instability, the searches of the correction
closing in on the lambda where the following loses its orbitals

0 1
N 0.0 0.0 0.0
N 0.0 0.0 5.0

