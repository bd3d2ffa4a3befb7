# B3LYP/6-31G* TDDFT=(Roots=4) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

NH2 doublet, unrestricted TDDFT B3LYP in one process

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

