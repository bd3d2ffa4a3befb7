! The gradient of formaldehyde with B3LYP: the forces on the atoms.
!
! Gradient adds three links after the SCF: 701 (the one-electron and
! nuclear-repulsion terms), 703 (the two-electron and exchange-correlation
! terms) and 716, which prints the gradient dE/dX, dE/dY, dE/dZ of each
! atom in hartree/bohr (the force on an atom is minus its gradient) and
! keeps it in the checkpoint file.  The molecule lies in its standard
! orientation, so the components across the plane vanish.
# B3LYP/6-31G* Gradient

Formaldehyde, B3LYP/6-31G* gradient

0 1
C
O 1 1.21
H 1 1.10 2 121.5
H 1 1.10 2 121.5 3 180.0

