# HF/STO-3G CIS=(Roots=3,Triplets) SCF=Converge=10 IOp(914/33=1)

s-Triazine STO-3G (D3h), 3 CIS triplets, the third one of an E" pair

0 1
N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0

--LINK1--
# HF/STO-3G TDHF=(Roots=3,Triplets) SCF=Converge=10 IOp(914/33=1)

s-Triazine STO-3G (D3h), 3 TDHF triplets, the third one of an E" pair

0 1
N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0

--LINK1--
# HF/STO-3G CIS=(Roots=9,Singlets) SCF=Converge=10 IOp(914/33=1)

s-Triazine STO-3G (D3h), 9 CIS singlets, the ninth one of an E' pair

0 1
N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0

--LINK1--
# HF/STO-3G CIS=(Roots=3,Singlets,Triplets) SCF=Converge=10 IOp(914/33=1)

s-Triazine STO-3G (D3h), 3 CIS singlets and 3 triplets, the third state one of an E" pair

0 1
N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0

--LINK1--
# HF/STO-3G CIS=(Roots=4,Triplets) SCF=Converge=10 IOp(914/33=1)

s-Triazine STO-3G (D3h), 4 CIS triplets, the E" pair whole

0 1
N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0

--LINK1--
# HF/STO-3G TDHF=(Roots=4,Triplets) SCF=Converge=10 IOp(914/33=1)

s-Triazine STO-3G (D3h), 4 TDHF triplets, the E" pair whole

0 1
N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0

--LINK1--
# HF/STO-3G CIS=(Roots=10,Singlets) SCF=Converge=10 IOp(914/33=1)

s-Triazine STO-3G (D3h), 10 CIS singlets, the E' pair whole

0 1
N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0

