# HF/6-31G* CIS=(Roots=2) SCF=Converge=10 IOp(914/33=1)

Ethylene 6-31G* (D2h), the two lowest singlets

0 1
C 0.0 0.0 0.669500
C 0.0 0.0 -0.669500
H 0.0 0.928926 1.232077
H 0.0 -0.928926 1.232077
H 0.0 0.928926 -1.232077
H 0.0 -0.928926 -1.232077

--LINK1--
# HF/6-31G* CIS=(Roots=2,Triplets) SCF=Converge=10 IOp(914/33=1)

Ethylene 6-31G* (D2h), the two lowest triplets

0 1
C 0.0 0.0 0.669500
C 0.0 0.0 -0.669500
H 0.0 0.928926 1.232077
H 0.0 -0.928926 1.232077
H 0.0 0.928926 -1.232077
H 0.0 -0.928926 -1.232077

