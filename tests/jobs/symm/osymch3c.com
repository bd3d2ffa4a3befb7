# UHF/6-31G* CIS=(Roots=6) SCF=Converge=10 IOp(914/33=1)

Methyl radical (2A2"), its CIS states labelled

0 2
C 0.0 0.0 0.0
H 1.079 0.0 0.0
H -0.5395 0.934441 0.0
H -0.5395 -0.934441 0.0

