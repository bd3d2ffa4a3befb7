! The path of rxsrst.com, stopped on its way, taken up again from its
! checkpoint file with the points per side the path began with.
# ReactionPath=Restart Links=(101,9115,115) Units=AU Checkpoint=rxsrst

Reaction path on an analytic surface, taken up again

0 1

