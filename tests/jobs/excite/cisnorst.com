# HF/STO-3G CIS=(Roots=2,Singlets) Units=AU IOp(914/49=2)

Water, a CIS restart from a checkpoint file that holds no states

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

