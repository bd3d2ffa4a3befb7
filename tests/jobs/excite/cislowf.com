# HF/6-31G* CIS Units=AU SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G*, the three lowest singlets: A2, B1, A1

0 1
C 0.0 0.0 -1.0004398
O 0.0 0.0 1.2771102
H 0.0 1.7714535 -2.0962418
H 0.0 -1.7714535 -2.0962418

--LINK1--
# HF/6-31G* CIS=(Roots=6,Triplets) Units=AU SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G*, the six lowest triplets

0 1
C 0.0 0.0 -1.0004398
O 0.0 0.0 1.2771102
H 0.0 1.7714535 -2.0962418
H 0.0 -1.7714535 -2.0962418

