# HF/6-31G CIS=(Roots=20) Units=AU SCF=Converge=10 IOp(914/33=1)

NH2 6-31G, UHF doublet, CIS: 20 of the 76 states (the whole matrix)

0 2
N 0.0 0.0 0.275
H 0.0 1.54 -0.95
H 0.0 -1.54 -0.95

