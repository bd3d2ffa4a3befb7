# HF/6-31G* Stability=Correct Units=AU

C2 at 2.35 bohr: an RHF -> UHF instability, the first search closing in
on a lambda it cannot pass

0 1
C 0.0 0.0 0.0
C 0.0 0.0 2.35

