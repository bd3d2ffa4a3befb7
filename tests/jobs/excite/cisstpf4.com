# HF/6-31G* CIS=(Roots=4,Singlets,Triplets,Root=4) Force

Acetylene, CIS forces of the 1Sigma-u state of a singlet-triplet pair

0 1
C 0.0 0.0  0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0  1.6638
H 0.0 0.0 -1.6638

