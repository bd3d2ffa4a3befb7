! Ethylene with the PBE functional on two processes.
!
! NProc=2 runs the parallel steps of the job, the integrals, the Fock
! builds and the functional's quadrature, on two processes that share the
! working memory.  The end of the SCF's part of the log says what each
! parallel step ran on:
!   Parallel step PrRfSu (Fock build from the integrals in memory): ... runs on 2 processes.
! The energy is the same as on one process to rounding.
# PBE/6-31G* NProc=2

Ethylene, PBE/6-31G*, two processes

0 1
C
C 1 1.331
H 1 1.081 2 121.3
H 1 1.081 2 121.3 3 180.0
H 2 1.081 1 121.3 3 0.0
H 2 1.081 1 121.3 3 180.0

