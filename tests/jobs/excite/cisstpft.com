# HF/6-31G* CIS=(Roots=4,Triplets,Root=4) Force

Acetylene, CIS forces of the 3Sigma-u state among the triplets alone

0 1
C 0.0 0.0  0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0  1.6638
H 0.0 0.0 -1.6638

