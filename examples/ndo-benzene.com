! Benzene with the semi-empirical CNDO/2 method.
!
! CNDO, INDO, ZINDO/1 and ZINDO (ZINDO/S) bring their own minimal basis
! of valence Slater functions: the route names no basis set (one with
! them is refused).  The SCF runs over integrals the method's parameters
! give, in a fraction of the time of an ab initio job.
!
! The Z-matrix uses a dummy centre X at the middle of the ring and
! variables, whose values follow the molecule after a blank line: every
! carbon lies rc from the centre (in a regular hexagon that is the C-C
! bond too) and every C-H bond is rh long, so link 101 finds the D6h
! point group.
# CNDO

Benzene, CNDO/2

0 1
X
C 1 rc
C 1 rc 2 60.0
C 1 rc 3 60.0 2 180.0
C 1 rc 4 60.0 3 180.0
C 1 rc 5 60.0 4 180.0
C 1 rc 6 60.0 5 180.0
H 2 rh 1 180.0 3 180.0
H 3 rh 1 180.0 4 180.0
H 4 rh 1 180.0 5 180.0
H 5 rh 1 180.0 6 180.0
H 6 rh 1 180.0 7 180.0
H 7 rh 1 180.0 2 180.0

rc 1.397
rh 1.084

