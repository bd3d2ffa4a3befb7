# HF/6-31G* Units=AU IsoSolv Links=(101,301,302,401,502,502)

Water in water, the SCF twice

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

