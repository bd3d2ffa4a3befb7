! NH3 inversion at RHF/STO-3G from its planar transition structure
! (Psi4 1.3.2, scf_type pk: N-H 1.0054797755 angstrom, E -55.437665301882),
! four points down each side, the step of 0.1 amu^1/2 bohr written out.
! The second derivatives of the variables (bohr, radian): central
! differences (0.002) of Psi4 energies over this Z-matrix.
# HF/STO-3G ReactionPath=(HessInput,Points=4,Step=10)

NH3 inversion

0 1
N
H 1 R
H 1 R 2 A
H 1 R 2 A 3 D

R 1.0054797755
A 120.0
D 180.0

       -55.437665301882
  1.852382  0.000000  0.874388  0.000000  0.000000 -0.033106

