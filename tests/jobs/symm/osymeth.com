# HF/cc-pVDZ CIS=(Roots=5) SCF=Converge=10 IOp(914/33=1)

Ethylene, its lowest singlets with their symmetry labels

0 1
C 0.0 0.0  0.6695
C 0.0 0.0 -0.6695
H 0.0  0.9289  1.2321
H 0.0 -0.9289  1.2321
H 0.0  0.9289 -1.2321
H 0.0 -0.9289 -1.2321

