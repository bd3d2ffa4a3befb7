# HF/6-31G* Units=AU IsoSolv=Read

The reaction-field line missing

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

