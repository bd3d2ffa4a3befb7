# B3LYP/6-31G* Units=AU Pure

Water, B3LYP with pure d functions

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

