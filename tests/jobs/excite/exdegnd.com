# B3LYP/6-31G TDDFT=(Roots=3,Singlets,Triplets) IOp(914/33=1)

CS2 B3LYP/6-31G (D2h), 3 TDDFT singlets and 3 triplets together

0 1
C 0.0 0.0 0.0
S 0.0 0.0 1.5526
S 0.0 0.0 -1.5526

--LINK1--
# B3LYP/6-31G TDDFT=(Roots=3,Singlets) IOp(914/33=1)

CS2 B3LYP/6-31G, 3 TDDFT singlets

0 1
C 0.0 0.0 0.0
S 0.0 0.0 1.5526
S 0.0 0.0 -1.5526

--LINK1--
# B3LYP/6-31G TDDFT=(Roots=3,Triplets) IOp(914/33=1)

CS2 B3LYP/6-31G, 3 TDDFT triplets

0 1
C 0.0 0.0 0.0
S 0.0 0.0 1.5526
S 0.0 0.0 -1.5526

