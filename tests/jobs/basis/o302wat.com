# HF/6-31G* Units=AU Links=(101,301,302) IOp(302/32=1)

Water, the eigenvalue check of the overlap

0 1
O  0.0  0.0         -0.124038860
H  0.0  1.431430901  0.984293362
H  0.0 -1.431430901  0.984293362

