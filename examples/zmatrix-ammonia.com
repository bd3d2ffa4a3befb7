! Ammonia from a Z-matrix with variables, and its symmetry.
!
! Each line after the charge and multiplicity places one centre: its
! element (or X, a dummy centre that carries no nucleus), then the
! centre it is bonded to and the length (angstrom), the centre of the
! angle and the angle (degrees), the centre of the dihedral and the
! dihedral.  Centres are named by their line number.  Names instead of
! numbers are variables, given after a blank line.
!
! The three N-H bonds share the variable nh and the angles to the dummy
! the variable a, so the molecule has the C3v symmetry: link 101 prints
! the point group, the atoms on its axes and planes (the framework
! group), the 2 degrees of freedom that keep it, and the molecule in
! its standard orientation (N on the z axis).  Link 101 makes a nearly
! symmetric input exactly symmetric; NoSymm turns that off.
# HF/6-31G**

Ammonia, C3v, HF/6-31G**

0 1
X
N 1 1.0
H 2 nh 1 a
H 2 nh 1 a 3 120.0
H 2 nh 1 a 3 -120.0

nh 1.012
a 111.2

