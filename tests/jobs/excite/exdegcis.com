# HF/6-31G* CIS=(Roots=13,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Acetylene 6-31G* (D*h), CIS Roots=13 Singlets,Triplets

0 1
C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638

--LINK1--
# HF/6-31G* CIS=(Roots=20,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Acetylene 6-31G* (D*h), CIS Roots=20 Singlets,Triplets

0 1
C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638

--LINK1--
# HF/6-31G* CIS=(Roots=20,Singlets) SCF=Converge=10 IOp(914/33=1)

Acetylene 6-31G* (D*h), CIS Roots=20 Singlets

0 1
C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638

--LINK1--
# HF/6-31G* CIS=(Roots=20,Triplets) SCF=Converge=10 IOp(914/33=1)

Acetylene 6-31G* (D*h), CIS Roots=20 Triplets

0 1
C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638

--LINK1--
# HF/6-31G CIS=(Roots=9,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Cyanogen 6-31G (D*h), CIS Roots=9 Singlets,Triplets

0 1
N 0.0 0.0 1.8805
N 0.0 0.0 -1.8805
C 0.0 0.0 0.6925
C 0.0 0.0 -0.6925

--LINK1--
# HF/6-31G CIS=(Roots=20,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

Cyanogen 6-31G (D*h), CIS Roots=20 Singlets,Triplets

0 1
N 0.0 0.0 1.8805
N 0.0 0.0 -1.8805
C 0.0 0.0 0.6925
C 0.0 0.0 -0.6925

--LINK1--
# HF/6-31G CIS=(Roots=20,Singlets) SCF=Converge=10 IOp(914/33=1)

Cyanogen 6-31G (D*h), CIS Roots=20 Singlets

0 1
N 0.0 0.0 1.8805
N 0.0 0.0 -1.8805
C 0.0 0.0 0.6925
C 0.0 0.0 -0.6925

--LINK1--
# HF/6-31G CIS=(Roots=20,Triplets) SCF=Converge=10 IOp(914/33=1)

Cyanogen 6-31G (D*h), CIS Roots=20 Triplets

0 1
N 0.0 0.0 1.8805
N 0.0 0.0 -1.8805
C 0.0 0.0 0.6925
C 0.0 0.0 -0.6925

