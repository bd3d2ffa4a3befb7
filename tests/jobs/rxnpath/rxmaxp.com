! IRCMax on the inversion of PH3: the RHF/6-31G* energy along the RHF/3-21G
! path from the planar transition structure (Psi4 1.3.2, ph3_psi4.in:
! P-H 1.3803757410 angstrom, E -340.655862891268).  The second energy
! falls on both sides: its maximum is at the transition structure.  The
! second derivatives of the variables (bohr, radian): central differences
! (0.002) of Psi4 energies over this Z-matrix (ph3_psi4.in).
# HF/3-21G IRCMax=(Energy=HF/6-31G*,HessInput)

PH3 inversion, IRCMax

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

