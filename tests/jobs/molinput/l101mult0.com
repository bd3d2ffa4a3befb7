# HF/STO-3G Links=(101)

Bad charge card

0 0
O

