! The gradient of formaldehyde with B3LYP: the forces on the atoms.
!
! Gradient adds three links after the SCF: 701 (the one-electron and
! nuclear-repulsion terms), 703 (the two-electron and exchange-correlation
! terms) and 716, which prints the gradient dE/dX, dE/dY, dE/dZ of each
! atom in hartree/bohr (the force on an atom is minus its gradient) and
! keeps it in the checkpoint file.  The gradient is in the input
! orientation, the frame of the Z-matrix, which the log prints as
! " Input orientation:" above the standard orientation: C at the origin,
! O on +z, the hydrogens in the xz plane.  So the components across the
! plane, dE/dY, vanish, and dE/dZ of C is negative: the energy falls as C
! moves towards O (the standard orientation puts O below C instead).
# B3LYP/6-31G* Gradient

Formaldehyde, B3LYP/6-31G* gradient

0 1
C
O 1 1.21
H 1 1.10 2 121.5
H 1 1.10 2 121.5 3 180.0

