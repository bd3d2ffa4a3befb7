# HF/STO-3G Checkpoint=dmwater

Water into the checkpoint file

0 1
O
H 1 0.96
H 1 0.96 2 104.5

