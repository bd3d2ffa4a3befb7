# UHF/6-31G* CIS=(Roots=3) Units=AU SCF=Converge=10 Checkpoint=cisrsu IOp(914/33=1)

NH2 doublet 6-31G*, three states stored

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

--LINK1--
# UHF/6-31G* CIS=(Root=1) Units=AU SCF=Converge=10 Checkpoint=cisrsu Guess=Read IOp(914/49=2) IOp(914/39=-1) IOp(914/33=1)

NH2 doublet 6-31G*, stored states 2 and 1 chosen, the lowest asked for

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

2 1

