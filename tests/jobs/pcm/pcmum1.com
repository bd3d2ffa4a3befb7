# HF/6-31G* Units=AU IsoSolv IOp(502/75=1)

Water in water, memory mode 0

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

