# UHF/6-31G* CIS(Root=1) Force NoSymm Units=AU SCF=Converge=10

NH2 doublet 6-31G*, forces of the first excited state

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

