# HF/6-31G* Units=AU IsoSolv=(Read,Solvent=Water)

Water in water, the reaction-field line giving the origins and leaving the scaling out

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

0.0004 302 1 3

