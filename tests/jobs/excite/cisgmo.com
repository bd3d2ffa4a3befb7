# MP2/6-31G CIS=(Root=1,Singlets) Units=AU SCF=Converge=10 IOp(802/6=4) IOp(914/9=8) IOp(914/15=1) IOp(914/33=2)

Water 6-31G, the gradient terms of the first singlet (MO route)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# MP2/6-31G CIS=(Root=1,Triplets) Units=AU SCF=Converge=10 IOp(802/6=4) IOp(914/9=8) IOp(914/15=1) IOp(914/33=2)

Water 6-31G, the gradient terms of the first triplet (MO route)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# MP2/6-31G CIS=(Root=1) Units=AU SCF=Converge=10 IOp(802/6=4) IOp(914/9=8) IOp(914/15=1) IOp(914/33=2)

NH2 doublet 6-31G, the gradient terms of the first state (MO route)

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

