# HF/6-31G* Pure Units=AU Checkpoint=gsw Guess=Read

Water, pure d: one function fewer than the checkpoint's

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

