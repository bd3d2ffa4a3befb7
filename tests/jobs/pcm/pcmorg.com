# HF/6-31G* Units=AU IsoSolv=(Read,Solvent=Methanol)

Water in methanol, the oxygen the one origin, unscaled charges

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

0.0004 302 1 5 F 0
1 0 0

