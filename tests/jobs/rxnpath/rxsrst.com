! The reaction path of rxsurf.com (the analytic surface of the stand-in
! energy link 9115, 4 points a side) with a checkpoint file, to be stopped
! on its way and taken up again by rxsrst2.com.
# ReactionPath=(HessInput,Points=4) Links=(101,9115,115) Units=AU Checkpoint=rxsrst

Reaction path on an analytic surface

0 1
C
H 1 R1
O 1 R2 2 110.0

R1 2.0
R2 2.0

                    -1.0
  -0.10000   0.00000   0.50000

