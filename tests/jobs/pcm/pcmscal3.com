# HF/6-31G* Units=AU IsoSolv=(Read,Solvent=Water)

Water in water, the scaled charges asked for with every nucleus an origin

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

0.0004 302 1 3 F 2

