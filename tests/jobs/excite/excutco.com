# UHF/6-31G TDHF=(Roots=12) SCF=Converge=10 IOp(914/33=1)

Carbon monoxide as UHF, 12 TDHF states from the whole matrix

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.128

--LINK1--
# UHF/6-31G TDHF=(Roots=12) SCF=Converge=10 IOp(914/33=1) IOp(914/42=3)

Carbon monoxide as UHF, 12 TDHF states from the Davidson iteration

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.128

