! HCN <-> HNC at B3LYP/6-31G*: one point down each side of the transition
! structure (step 0.1 amu^1/2 bohr), with the structure's energy and
! Cartesian force constants after the molecule (ReactionPath=FCInput).  The
! structure, its energy and force constants are Psi4 1.3.2's (scf_type pk,
! Cartesian d, optimised with opt_type ts, then hessian()), the force
! constants turned into the frame of this Z-matrix (C at the origin, N on
! z, H in the xz plane at positive x); forces 0 at the stationary point.
# B3LYP/6-31G* ReactionPath=(FCInput,Points=1)

HCN <-> HNC transition structure, B3LYP/6-31G*

0 1
C
N 1 RCN
H 1 RCH 2 A

RCN 1.1916758501
RCH 1.1943664254
A 70.7747131016

        -93.342899166496
      0.0000      0.0000      0.0000      0.0000      0.0000      0.0000
      0.0000      0.0000      0.0000
 0.114373169 0.000000000 0.000000000-0.031069824 0.000000000 0.998240486
 0.077182550 0.000000000 0.058512572-0.028166141 0.000000000 0.000000000
 0.000000000 0.000000000 0.000000000 0.016314370 0.000000000-1.050499214
-0.011656481 0.000000000 1.064440703-0.191555718 0.000000000-0.027442748
-0.049016409 0.000000000-0.004657889 0.240572127 0.000000000 0.000000000
 0.000000000 0.000000000 0.000000000 0.000000000 0.000000000 0.000000000
 0.014755454 0.000000000 0.052258728-0.046856091 0.000000000-0.013941489
 0.032100637 0.000000000-0.038317239

