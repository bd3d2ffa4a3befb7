! HCN -> HNC: a guess of the transition structure by the linear
! synchronous transit (LST).
!
! The input holds two molecules, the reactant and then the product, each
! with its title, charge and multiplicity and its atoms in the same order
! (here Z-matrices with their variables).  Link 107 interpolates between
! them and searches the SCF energy along the path for its maximum, which
! is the guess: an estimate to start a search from, not an optimised
! transition structure.  LST=Scan gives the energies along the path
! instead.
# RHF/STO-3G LST

HCN

0 1
C
N 1 rcn
H 1 rch 2 180.0
Variables:
rcn 1.153
rch 1.070

HNC

0 1
C
N 1 rcn
H 2 rnh 1 180.0
Variables:
rcn 1.169
rnh 0.995

