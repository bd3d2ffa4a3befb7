# PBE/6-31G* Units=AU SCF=InMemory

Water, PBE, SCF=InMemory on the route

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

