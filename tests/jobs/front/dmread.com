# HF/STO-3G Checkpoint=dmwater Guess=Read

Water from the orbitals of the checkpoint file

0 1
O
H 1 0.96
H 1 0.96 2 104.5

