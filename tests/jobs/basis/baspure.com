# HF/6-31G* Units=AU Links=(101,301) Pure

Water with pure d functions

0 1
O  0.0  0.0         -0.124038860
H  0.0  1.431430901  0.984293362
H  0.0 -1.431430901  0.984293362

