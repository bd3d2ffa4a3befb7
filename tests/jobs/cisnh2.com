# UHF/STO-3G CIS=(Roots=3) Units=AU

NH2 doublet, CIS set-up

0 2
N 0.0  0.0       0.2829
H 0.0  1.5266   -0.9903
H 0.0 -1.5266   -0.9903

