# HF/STO-3G IOp(502/44=402)

Water with a density-functional option of the SCF set by hand

0 1
O
H 1 0.96
H 1 0.96 2 104.5

