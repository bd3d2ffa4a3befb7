! A checkpoint file carries a job's results to the next job.
!
! Step 1 computes water and keeps its checkpoint file, water.chk, in the
! current directory (Checkpoint=water; without the keyword the checkpoint
! file is a scratch file, deleted at the end of the job).
# HF/6-31G* Checkpoint=water

Water, HF/6-31G*, kept in water.chk

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
! Step 2 takes the molecule (Geom=CheckPoint) and the orbitals
! (Guess=Read) from that file to start the cation: the SCF of the ion
! then starts from the neutral's orbitals instead of the default guess.
! The input holds only the title and the new charge and multiplicity.
! The difference of the two energies is the ionisation energy (about
! 0.40 hartree, 10.8 eV, at this level).
# UHF/6-31G* Checkpoint=water Geom=CheckPoint Guess=Read

Water cation from the neutral molecule's orbitals

1 2

