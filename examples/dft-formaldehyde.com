! Formaldehyde with the B3LYP density functional in the 6-31G* basis.
!
! Lines before the route (the line that starts with "#") are not read:
! they serve as comments.  The route names the method and the basis set
! as Method/Basis.  A density functional runs on a numerical grid, 75
! radial shells of 302 points per atom unless DFTGrid= says otherwise.
!
! After the route, a blank line; the title (one or more lines), a blank
! line; the charge and multiplicity; the molecule, here a Z-matrix with
! its numbers written in place; a blank line ends the molecule.
# B3LYP/6-31G*

Formaldehyde, B3LYP/6-31G* single point

0 1
C
O 1 1.203
H 1 1.099 2 121.8
H 1 1.099 2 121.8 3 180.0

