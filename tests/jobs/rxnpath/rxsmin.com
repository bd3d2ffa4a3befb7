! The reaction path of rxsurf.com (the analytic surface of the stand-in
! energy link 9115) down both sides to the surface's minima, 30 points a
! side at most: V = -1 - 0.05 d1^2 + 0.25 d2^2 + 0.2 d1^2 d2 + 0.05 d1^4
! has its minima at d1 = +-sqrt(2.5), d2 = -1 (r1 = 2 +- 1.5811, r2 = 1
! bohr), V = -1.0625 hartree.
# ReactionPath=(HessInput,Points=30,Step=30) Links=(101,9115,115) Units=AU

Reaction path on an analytic surface, down to its minima

0 1
C
H 1 R1
O 1 R2 2 110.0

R1 2.0
R2 2.0

                    -1.0
  -0.10000   0.00000   0.50000

