# UHF/6-31G* Polar NoSymm Units=AU IOp(1014/33=1) SCF=Converge=10

NH2 6-31G*, the UHF polarizability of the doublet

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

