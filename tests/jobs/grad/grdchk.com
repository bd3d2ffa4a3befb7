# HF/STO-3G Gradient Units=AU Checkpoint=grdchk

Water, RHF/STO-3G gradient kept in the checkpoint file

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

