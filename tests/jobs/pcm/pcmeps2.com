# HF/6-31G* Units=AU IsoSolv=(Eps=2.0,Iso=0.0004)

Water in a solvent of dielectric constant 2

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

