# UHF/6-31G* Gradient SCF=(Converge=10) Units=AU

NH2 doublet, UHF/6-31G* gradient

0 2
N 0.0 0.0 0.2
H 0.0 1.5 -0.8
H 0.0 -1.5 -0.8

