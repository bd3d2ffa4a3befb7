# HF/STO-3G TDHF=(Roots=3) Units=AU IOp(914/44=3)

Water STO-3G, TDHF with the densities between excited states (refused)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

