# UPBE/6-31G* Units=AU NProc=3

NH2 doublet, unrestricted PBE, the quadrature on three processes

0 2
N 0.0 0.0 0.2
H 0.0 1.5 -0.8
H 0.0 -1.5 -0.8

