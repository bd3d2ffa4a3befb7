# UPBE/6-31G* Units=AU

NH2 doublet, unrestricted PBE

0 2
N 0.0 0.0 0.2
H 0.0 1.5 -0.8
H 0.0 -1.5 -0.8

