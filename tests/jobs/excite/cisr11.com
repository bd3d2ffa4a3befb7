# HF/STO-3G CIS=(Roots=3,Root=11) Units=AU

Water STO-3G, CIS: state 11 of the 10 singlets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

