# HF/6-31G* Units=AU NProc=4 IOp(502/19=1)

Water on four processes named in the route

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

