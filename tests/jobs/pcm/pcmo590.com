# HF/6-31G* Units=AU IsoSolv=(Read,GasPhase)

Water in water, one origin, 590 directions, scaled charges, the gas phase first

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

78.39 0.0004 590 1 2

