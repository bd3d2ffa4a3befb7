# HF/STO-3G CIS=(Roots=3) IOp(914/23=-1) Units=AU SCF=Converge=10 IOp(914/9=8)

Water STO-3G, the in-memory CIS-MP2 form, refused for a closed shell

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

