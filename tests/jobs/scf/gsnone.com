# HF/STO-3G Units=AU Checkpoint=gsnone Links=(101)

Water, the molecule alone into the checkpoint file

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G Units=AU Checkpoint=gsnone Guess=Read

Water, nothing to read

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

