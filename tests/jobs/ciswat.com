# HF/STO-3G CIS=(Roots=2,Singlets,Triplets) Units=AU

Water, CIS set-up

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

