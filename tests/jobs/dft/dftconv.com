# B3LYP/6-31G* Units=AU SCF=Conventional

Water, a hybrid functional with stored integrals

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

