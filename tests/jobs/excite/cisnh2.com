# UHF/6-31G* CIS=(Roots=6) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1) IOp(914/42=3)

NH2 doublet 6-31G*, unrestricted CIS

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

