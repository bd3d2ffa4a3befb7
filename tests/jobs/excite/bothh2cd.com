# HF/6-31G CIS=(Roots=13,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1) IOp(914/42=3)

Formaldehyde 6-31G (C2v), 13 CIS singlets and 13 triplets together by the Davidson iteration

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

