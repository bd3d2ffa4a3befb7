# HF/STO-3G SCF=Conventional

Water

0 1
O
H 1 0.96
H 1 0.96 2 104.5

