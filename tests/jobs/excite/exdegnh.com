# HF/6-31G TDHF=(Roots=2,Singlets,Triplets) IOp(914/33=1)

N2 6-31G (D2h), 2 TDHF singlets and 2 triplets together; its 1Sigma-u- and 3Sigma-u- states share an energy

0 1
N 0.0 0.0 0.549
N 0.0 0.0 -0.549

--LINK1--
# HF/6-31G TDHF=(Roots=2,Singlets,Triplets) NoSymm IOp(914/33=1)

N2 6-31G without symmetry, 2 TDHF singlets and 2 triplets together

0 1
N 0.0 0.0 0.549
N 0.0 0.0 -0.549

--LINK1--
# HF/6-31G TDHF=(Roots=5,Singlets,Triplets,Root=5) IOp(914/33=1)

N2 6-31G, 5 TDHF singlets and 5 triplets together, the fifth state selected

0 1
N 0.0 0.0 0.549
N 0.0 0.0 -0.549

--LINK1--
# HF/6-31G TDHF=(Roots=5,Singlets) IOp(914/33=1)

N2 6-31G, 5 TDHF singlets

0 1
N 0.0 0.0 0.549
N 0.0 0.0 -0.549

--LINK1--
# HF/6-31G TDHF=(Roots=5,Triplets) IOp(914/33=1)

N2 6-31G, 5 TDHF triplets

0 1
N 0.0 0.0 0.549
N 0.0 0.0 -0.549

--LINK1--
# HF/6-31G TDHF=(Roots=5,Singlets,Triplets) IOp(914/33=1)

CS2 6-31G (D2h), 5 TDHF singlets and 5 triplets together

0 1
C 0.0 0.0 0.0
S 0.0 0.0 1.5526
S 0.0 0.0 -1.5526

--LINK1--
# HF/6-31G TDHF=(Roots=5,Singlets,Triplets) NoSymm IOp(914/33=1)

CS2 6-31G without symmetry, 5 TDHF singlets and 5 triplets together

0 1
C 0.0 0.0 0.0
S 0.0 0.0 1.5526
S 0.0 0.0 -1.5526

--LINK1--
# HF/6-31G TDHF=(Roots=5,Singlets) IOp(914/33=1)

CS2 6-31G, 5 TDHF singlets

0 1
C 0.0 0.0 0.0
S 0.0 0.0 1.5526
S 0.0 0.0 -1.5526

--LINK1--
# HF/6-31G TDHF=(Roots=5,Triplets) IOp(914/33=1)

CS2 6-31G, 5 TDHF triplets

0 1
C 0.0 0.0 0.0
S 0.0 0.0 1.5526
S 0.0 0.0 -1.5526

