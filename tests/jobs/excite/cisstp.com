# HF/6-31G* CIS=(Roots=4,Singlets,Triplets) IOp(914/33=1)

Acetylene, CIS: the 1Sigma-u and 3Sigma-u states share one energy

0 1
C 0.0 0.0  0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0  1.6638
H 0.0 0.0 -1.6638

