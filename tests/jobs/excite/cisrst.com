# HF/6-31G* CIS=(Roots=5,Singlets) Units=AU SCF=Converge=10 Checkpoint=cisrst IOp(914/9=8) IOp(914/33=1) IOp(914/42=3)

Water 6-31G*, CIS singlets, the first step

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Roots=5,Singlets) Units=AU SCF=Converge=10 Checkpoint=cisrst Guess=Read IOp(914/49=2) IOp(914/33=1)

Water 6-31G*, CIS singlets restarted from the states of the first step

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

