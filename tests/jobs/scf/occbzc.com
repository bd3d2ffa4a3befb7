# HF/STO-3G Guess=Core SCF=Converge=10 IOp(502/15=10)

Benzene from the core Hamiltonian's orbitals: the lowest orbitals of all representations occupied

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

