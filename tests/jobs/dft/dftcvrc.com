# PBE/6-31G* Units=AU SCF=Conventional IOp(502/12=1)

Water, PBE with stored integrals and one set of matrices

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

