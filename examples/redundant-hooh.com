! Hydrogen peroxide described by redundant internal coordinates, with
! edits.
!
! Coord=Redundant makes link 101 list the bonds, angles and dihedrals of
! the molecule from its geometry (docs/redundant.md); RedEdit also reads
! cards after the molecule that edit the list, up to a blank line:
!   I J [K [L]] [value] [action]
! two atoms a bond, three an angle, four a dihedral; a value (with a
! decimal point) moves the molecule to it; the action R removes the
! coordinate, F freezes it, A makes it active.
!
! Here the dihedral H-O-O-H is set from 113.7 to 90 degrees and frozen.
! The molecule moves along that one coordinate: the log says
! " Coordinate has been modified. New value =   90.0000", and its
! standard orientation keeps the O-H bonds at 0.967 Å, O-O at 1.456 Å
! and the O-O-H angles at 102.3 degrees.  (A coordinate added in the
! same edit, such as the H...H distance "1 4", is held at its present
! value while the dihedral changes, and so moves the others.)  The SCF
! then runs on the edited molecule.  Print=1 would print the list; it is
! stored with the molecule, and a later job that takes the molecule from
! a kept checkpoint file (Checkpoint=, Geom=CheckPoint) takes it too.
# HF/6-31G* Coord=RedEdit

Hydrogen peroxide, dihedral set to 90 degrees

0 1
H
O 1 0.967
O 2 1.456 1 102.3
H 3 0.967 2 102.3 1 113.7

1 2 3 4 90.0 F

