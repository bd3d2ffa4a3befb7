# B3LYP/6-31G* Units=AU DFTGrid=150974 IOp(502/32=1) IOp(502/38=3) IOp(502/19=1)

Water, B3LYP, single-point cutoffs and a reduced-accuracy first stage (integrals recomputed)

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

