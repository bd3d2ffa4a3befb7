# UHF/6-31G* CIS=(Roots=2) Units=AU SCF=Converge=10 IOp(914/33=1)

NH2 doublet 6-31G* (C2v), the two lowest states

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

--LINK1--
# UHF/6-31G* CIS=(Roots=2) Units=AU SCF=Converge=10 NoSymm IOp(914/33=1)

NH2 doublet 6-31G* without symmetry, the two lowest states

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

