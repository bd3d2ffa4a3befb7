# HF/STO-3G Units=AU Checkpoint=later

Water, the SCF results kept

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G Units=AU Checkpoint=later

Water as a doublet: the molecule stored again, the job ends in link 301

0 2
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

