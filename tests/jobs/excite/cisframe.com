# HF/6-31G* CIS=(Roots=2)

Water from a Z-matrix: its plane is the Z-matrix's xz plane, the standard orientation's yz plane

0 1
O
H 1 0.96
H 1 0.96 2 104.5

