# HF/6-31G CIS=(Roots=13,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G (C2v), 13 CIS singlets and 13 triplets together

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

--LINK1--
# HF/6-31G CIS=(Roots=16,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G, 16 CIS singlets and 16 triplets together

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

--LINK1--
# HF/6-31G CIS=(Roots=16,Singlets) SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G, 16 CIS singlets

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

--LINK1--
# HF/6-31G CIS=(Roots=16,Triplets) SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G, 16 CIS triplets

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

--LINK1--
# HF/6-31G TDHF=(Roots=14,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G, 14 TDHF singlets and 14 triplets together

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

--LINK1--
# HF/6-31G TDHF=(Roots=14,Singlets) SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G, 14 TDHF singlets

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

--LINK1--
# HF/6-31G TDHF=(Roots=14,Triplets) SCF=Converge=10 IOp(914/33=1)

Formaldehyde 6-31G, 14 TDHF triplets

0 1
C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810

