# UHF/6-31G TDHF=(Roots=6) SCF=Converge=10 IOp(914/33=1)

CO, a closed shell run as UHF: its TDHF states, pure triplets and a singlet

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.128

