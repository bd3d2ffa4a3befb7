# HF/3-21G Units=AU Checkpoint=gsb

Water, 3-21G

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G Units=AU Checkpoint=gsb Guess=Read

Water, 6-31G: as many functions, another basis set

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

