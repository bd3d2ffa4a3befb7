# HF/STO-3G CIS=(Roots=3)

Benzene, D6h: its orbitals and states in the labels of D2h

0 1
C  1.3970 0.0 0.0
C  0.6985 1.209837 0.0
C -0.6985 1.209837 0.0
C -1.3970 0.0 0.0
C -0.6985 -1.209837 0.0
C  0.6985 -1.209837 0.0
H  2.4810 0.0 0.0
H  1.2405 2.148609 0.0
H -1.2405 2.148609 0.0
H -2.4810 0.0 0.0
H -1.2405 -2.148609 0.0
H  1.2405 -2.148609 0.0

--LINK1--
# HF/STO-3G CIS=(Roots=3)

Hydrogen fluoride, C*v: its orbitals and states in the labels of C2v

0 1
H 0.0 0.0 0.0
F 0.0 0.0 0.917

--LINK1--
# HF/STO-3G Stability

N2, D*h: its orbitals and stability vectors in the labels of D2h

0 1
N 0.0 0.0  0.549
N 0.0 0.0 -0.549

--LINK1--
# HF/STO-3G CIS=(Roots=3)

Ammonia, C3v: its own labels

0 1
N  0.0     0.0     0.1173
H  0.0     0.9377 -0.2737
H  0.8121 -0.4689 -0.2737
H -0.8121 -0.4689 -0.2737

