# HF/6-31G* CIS=(Roots=3,Singlets) Units=AU SCF=Converge=10 Checkpoint=cisrsk IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, three CIS singlets stored

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Roots=3,Triplets) Guess=Read IOp(914/49=2) Units=AU SCF=Converge=10 Checkpoint=cisrsk IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, three triplets restarted from the stored singlets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Roots=3,Singlets,Triplets) Guess=Read IOp(914/49=2) Units=AU SCF=Converge=10 Checkpoint=cisrsk IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, three singlets and three triplets restarted from the stored triplets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Roots=5,Singlets) Guess=Read IOp(914/49=2) Units=AU SCF=Converge=10 Checkpoint=cisrsk IOp(914/9=8) IOp(914/33=1)

Water 6-31G*, five singlets restarted from the stored singlets and triplets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

