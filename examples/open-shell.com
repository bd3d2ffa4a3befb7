! Methylene, CH2, in its triplet ground state: an open shell.
!
! The multiplicity 3 (two unpaired electrons) makes HF unrestricted
! (UHF): alpha and beta electrons get orbitals of their own, and the log
! gives S**2 beside the energy (2.0 for a pure triplet; a little more
! shows the spin contamination of UHF).
# HF/6-31G*

Methylene triplet, UHF/6-31G*

0 3
C
H 1 1.077
H 1 1.077 2 133.9

--LINK1--
! A line "--LINK1--" starts a second job step in the same file.  ROHF is
! the restricted open shell: one set of orbitals, the two unpaired
! electrons in orbitals of their own, S**2 exactly 2.0, and an energy a
! little above the UHF one.
# ROHF/6-31G*

Methylene triplet, ROHF/6-31G*

0 3
C
H 1 1.077
H 1 1.077 2 133.9

