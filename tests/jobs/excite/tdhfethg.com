# HF/STO-3G TDHF=(Roots=3,Triplets) SCF=Converge=10 IOp(914/15=1)

Ethylene STO-3G, TDHF triplets: the gradient terms of the imaginary first

0 1
C 0.0 0.0 0.669500
C 0.0 0.0 -0.669500
H 0.0 0.928926 1.232077
H 0.0 -0.928926 1.232077
H 0.0 0.928926 -1.232077
H 0.0 -0.928926 -1.232077

