# HF/6-31G* Units=AU IsoSolv IOp(502/40=51000)

Water in water, each new field averaged with the last

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

