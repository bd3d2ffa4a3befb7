# PBE/6-31G* Units=AU IOp(502/14=10)

Water, PBE, stopping after the first Coulomb matrix

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

