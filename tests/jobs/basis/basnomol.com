# HF/STO-3G Links=(301)

Basis step without a molecule

0 1
O
H 1 0.96
H 1 0.96 2 104.5

