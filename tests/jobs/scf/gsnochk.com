# HF/STO-3G Units=AU Checkpoint=gsnochk Guess=Read

Water, orbitals read from a checkpoint file that no job wrote

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

