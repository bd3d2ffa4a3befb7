# HF/6-31G* CIS=(Roots=1,Singlets,Root=1) Force

Acetylene, CIS forces of the 1Sigma-u state among the singlets alone

0 1
C 0.0 0.0  0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0  1.6638
H 0.0 0.0 -1.6638

