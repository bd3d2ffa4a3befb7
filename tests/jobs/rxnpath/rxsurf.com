! The reaction path on an analytic surface of the two C-H and C-O bonds
! (the stand-in energy link 9115 of tests/links): both sides from its saddle
! point, 4 points each, step 0.1 amu^1/2 bohr.  The second derivatives of
! the two variables at the saddle point, -0.1 and 0.5, and its energy -1,
! are the surface's own; the angle is a constant.
# ReactionPath=(HessInput,Points=4) Links=(101,9115,115) Units=AU

Reaction path on an analytic surface

0 1
C
H 1 R1
O 1 R2 2 110.0

R1 2.0
R2 2.0

                    -1.0
  -0.10000   0.00000   0.50000

