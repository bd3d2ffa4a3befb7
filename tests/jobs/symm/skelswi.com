# HF/6-31G Guess=Core SCF=(Conver=8)

Benzene from the core Hamiltonian's orbitals, Conver=8, the images, then the skeleton

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

--LINK1--
# HF/6-31G Guess=Core SCF=(Conver=8) NoSymm

Benzene from the core Hamiltonian's orbitals, Conver=8, without symmetry

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

--LINK1--
# HF/6-31G Guess=Core SCF=(Conver=9)

Benzene from the core Hamiltonian's orbitals, Conver=9, the images, then the skeleton

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

--LINK1--
# HF/6-31G Guess=Core SCF=(Conver=9) NoSymm

Benzene from the core Hamiltonian's orbitals, Conver=9, without symmetry

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

--LINK1--
# HF/6-31G Guess=Core SCF=(Conver=10)

Benzene from the core Hamiltonian's orbitals, Conver=10, the images, then the skeleton

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

--LINK1--
# HF/6-31G Guess=Core SCF=(Conver=10) NoSymm

Benzene from the core Hamiltonian's orbitals, Conver=10, without symmetry

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

--LINK1--
# HF/6-31G SCF=(Conver=9)

Benzene from the default guess, Conver=9, the skeleton

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

--LINK1--
# HF/6-31G SCF=(Conver=9) NoSymm

Benzene from the default guess, Conver=9, without symmetry

0 1
X
C 1 1.395
C 1 1.395 2 60.
C 1 1.395 3 60. 2 180.
C 1 1.395 4 60. 3 180.
C 1 1.395 5 60. 4 180.
C 1 1.395 6 60. 5 180.
H 1 2.475 3 60. 4 180.
H 1 2.475 4 60. 5 180.
H 1 2.475 5 60. 6 180.
H 1 2.475 6 60. 7 180.
H 1 2.475 7 60. 2 180.
H 1 2.475 2 60. 3 180.

