# HF/6-31G* Units=AU IsoSolv=Read IOp(502/33=1)

Water in water, one origin, 8 x 40 directions crowded at the poles, scaled charges, merged points

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

78.39 0.0004 40 8 2

