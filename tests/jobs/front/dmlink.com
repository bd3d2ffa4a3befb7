# HF/STO-3G Checkpoint=dmlink Links=(101)

Water, the checkpoint file named is a symbolic link to a text file

0 1
O
H 1 0.96
H 1 0.96 2 104.5

