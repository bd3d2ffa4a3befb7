# HF/STO-3G Checkpoint=dmfifo Links=(101)

Water, the checkpoint file named is a pipe

0 1
O
H 1 0.96
H 1 0.96 2 104.5

