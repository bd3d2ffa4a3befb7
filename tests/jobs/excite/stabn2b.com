# HF/6-31G* Stability SCF=Converge=10

N2 at 1.6 Angstrom: unstable towards UHF and within RHF

0 1
N 0.0 0.0 0.0
N 0.0 0.0 1.6

