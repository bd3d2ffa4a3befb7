# UHF/6-31G* CIS(Root=1) Force NoSymm Units=AU SCF=Converge=10 IOp(914/10=1)

NH2 6-31G*, forces of the doublet's first excited state over a window without the nitrogen 1s orbital

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

