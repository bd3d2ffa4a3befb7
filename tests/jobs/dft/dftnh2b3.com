# UB3LYP/6-31G* Units=AU

NH2 doublet, unrestricted B3LYP, integrals recomputed

0 2
N 0.0 0.0 0.2
H 0.0 1.5 -0.8
H 0.0 -1.5 -0.8

