! Water, a Hartree-Fock single point in the 6-31G* basis: the smallest
! whole job, and the one "make demo" runs.
!
! A job file has sections separated by blank lines:
!   the route: keywords, on a line that starts with "#" (lines before it,
!     like these, are not read: they serve as comments);
!   the title: one or more lines of text;
!   the charge and the spin multiplicity (2S+1);
!   the molecule, one line per atom, ended by a blank line.
! Here the molecule is a Z-matrix: O; H bonded to atom 1 at 0.96
! angstrom; H bonded to atom 1 at 0.96 angstrom, at 104.5 degrees from
! atom 2.  The log ends with " SCF Done:  E(RHF) =  -76.0104028818" and
! " Normal termination of Morvane 7.".
# HF/6-31G*

Water, restricted Hartree-Fock in the 6-31G* basis

0 1
O
H 1 0.96
H 1 0.96 2 104.5

