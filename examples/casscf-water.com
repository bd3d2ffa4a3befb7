! Water: the MCSCF set-up of a CAS(4,4) active space.
!
! CASSCF(N,n) takes N active electrons in n active orbitals around the
! Fermi level; link 405 checks the space and builds its configurations
! and coupling coefficients.  The MCSCF iterations are not part of the
! suite: with SetUp the job ends normally after the set-up (without it,
! in error, saying so).  docs/mcsetup.md has the files it writes.
# CASSCF(4,4,SetUp)/STO-3G

Water, the set-up of CAS(4,4)

0 1
O
H 1 0.96
H 1 0.96 2 104.5

