# MP2/STO-3G CIS=(Roots=2) Units=AU IOp(802/6=1) IOp(914/33=7)

Water STO-3G, CIS from the MO integrals at print level 7: the singles-matrix files dumped

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

