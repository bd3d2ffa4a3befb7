# HF/6-31G* Units=AU IsoSolv=Read IOp(502/75=1)

Water in water, one origin, scaled charges, memory mode 0

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

78.39 0.0004 302 1 2

