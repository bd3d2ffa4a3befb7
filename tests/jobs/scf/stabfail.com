# HF/6-31G* Stability=Correct Units=AU IOp(918/14=3)

N2 at 4.5 bohr: one rotation of 0.001 along the instability, from which
the UHF returns to the RHF solution; the retry's rotation reaches the UHF

0 1
N 0.0 0.0 0.0
N 0.0 0.0 4.5

                  0.001

