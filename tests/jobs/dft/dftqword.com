# B3LYP/6-31G* Units=AU IOp(502/48=1)

Water, B3LYP, a quadrature word with no setting

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

