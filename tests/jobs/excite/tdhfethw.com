# HF/STO-3G TDHF=(Roots=12,Triplets) SCF=Converge=10 IOp(914/33=1)

Ethylene STO-3G, TDHF triplets: the first is imaginary (the whole matrix)

0 1
C 0.0 0.0 0.669500
C 0.0 0.0 -0.669500
H 0.0 0.928926 1.232077
H 0.0 -0.928926 1.232077
H 0.0 0.928926 -1.232077
H 0.0 -0.928926 -1.232077

