! HCN <-> HNC, to be stopped on its way and taken up again by rxrst2.com
! (its checkpoint file rxrst.chk): the reaction path down both sides of the transition
! structure at RHF/STO-3G (6 points each, step 0.1 amu^1/2 bohr), with the
! structure's energy and Cartesian second derivatives
! given after the molecule (ReactionPath=FCInput).  The structure and the
! second derivatives are Psi4 1.3.2's (its input is in
! links/rxnpath/rxirc_test.cpp), the derivatives turned into the frame of
! this Z-matrix (C at the origin, N on z, H in the xz plane); the forces
! are 0 at a stationary point.
# HF/STO-3G ReactionPath=FCInput Checkpoint=rxrst

HCN <-> HNC transition structure

0 1
C
N 1 RCN
H 1 RCH 2 A

RCN 1.2213545577
RCH 1.2019832756
A 72.7706040404

        -91.564851020899
      0.0000      0.0000      0.0000      0.0000      0.0000      0.0000
      0.0000      0.0000      0.0000
 0.152987448 0.000000000-0.000000672-0.040615266 0.000000000 1.028136158
 0.106123052 0.000000000 0.067656052-0.024243384 0.000000000 0.000000710
 0.000000000 0.000000000-0.000000691 0.008070272 0.000000000-1.091726620
-0.016473316 0.000000000 1.106645956-0.259110500 0.000000000-0.027040785
-0.081879668 0.000000000 0.008403044 0.340990169 0.000000000-0.000000039
 0.000000000 0.000000000-0.000000019 0.000000000 0.000000000 0.000000058
 0.032544995 0.000000000 0.063590462-0.051182736 0.000000000-0.014919336
 0.018637741 0.000000000-0.048671126

