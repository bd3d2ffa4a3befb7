! The inversion of PH3 at RHF/3-21G down one side of the planar transition
! structure to the minimum (Psi4 1.3.2, ph3_psi4.in: the structure P-H
! 1.3803757410 angstrom, E -340.655862891268; the minimum -340.7045194116),
! step 0.2 amu^1/2 bohr.  The second derivatives of the variables (bohr,
! radian): central differences (0.002) of Psi4 energies over this Z-matrix
! (ph3_psi4.in).
# HF/3-21G ReactionPath=(HessInput,Points=30,Step=20,Forward)

PH3 inversion

0 1
P
H 1 R
H 1 R 2 A
H 1 R 2 A 3 D

R 1.3803757410
A 120.0
D 180.0

       -340.655862891268
  0.791559  0.000000  0.569200  0.000000  0.000000 -0.067661

