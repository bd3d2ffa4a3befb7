# HF/6-31G* CIS=(Roots=4) Units=AU SCF=Converge=10 Checkpoint=cisrsc IOp(914/33=1)

Formaldehyde 6-31G*, four CIS singlets stored

0 1
C 0.0 0.0 -1.0004398
O 0.0 0.0 1.2771102
H 0.0 1.7714535 -2.0962418
H 0.0 -1.7714535 -2.0962418

--LINK1--
# HF/6-31G* CIS Units=AU SCF=Converge=10 Checkpoint=cisrsc Guess=Read IOp(914/49=2) IOp(914/39=-1) IOp(914/33=1)

Formaldehyde 6-31G*, stored states 3 and 1 chosen

0 1
C 0.0 0.0 -1.0004398
O 0.0 0.0 1.2771102
H 0.0 1.7714535 -2.0962418
H 0.0 -1.7714535 -2.0962418

3 1

--LINK1--
# HF/6-31G* CIS Units=AU SCF=Converge=10 Checkpoint=cisrsc Guess=Read IOp(914/49=2) IOp(914/39=-1) IOp(914/33=1)

Formaldehyde 6-31G*, the second of the two stored states chosen

0 1
C 0.0 0.0 -1.0004398
O 0.0 0.0 1.2771102
H 0.0 1.7714535 -2.0962418
H 0.0 -1.7714535 -2.0962418

2

