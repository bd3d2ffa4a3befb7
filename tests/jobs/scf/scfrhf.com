# RHF/STO-3G Units=AU Guess=Core

NH2 doublet, RHF: a restricted open shell

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/STO-3G Units=AU Guess=Core

NH2 doublet, HF: unrestricted

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# RHF/STO-3G Units=AU

Water, RHF: a closed shell

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

