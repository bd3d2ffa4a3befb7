! The path of rxrst.com, stopped on its way, taken up again from its
! checkpoint file: the molecule and the path's state come from there.
# HF/STO-3G ReactionPath=Restart Checkpoint=rxrst

HCN <-> HNC transition structure, the path taken up again

0 1

