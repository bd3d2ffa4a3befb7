# UHF/6-31G* CIS=(Roots=4) Units=AU SCF=Converge=10 IOp(914/33=1)

PH2 doublet (2B1), its CIS states labelled

0 2
P 0.0 0.0 0.0
H 0.0 1.9270201074 -1.8674123984
H 0.0 -1.9270201074 -1.8674123984

