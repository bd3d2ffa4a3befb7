# MP2/STO-3G CIS=(Roots=2) Units=AU IOp(802/6=1) IOp(914/42=22) IOp(914/33=6)

Water STO-3G, CIS in core from the MO integrals at print level 6: the matrices of <AA,BB> and <AB>

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/STO-3G CIS=(Roots=2) Units=AU IOp(914/33=5) IOp(914/42=3)

Water STO-3G, CIS through the AO basis at print level 5: guesses, AO matrices and products

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# UHF/STO-3G CIS=(Roots=1) Units=AU IOp(914/33=5) IOp(914/42=3)

NH2 STO-3G, UHF CIS at print level 5: both spins' guesses, matrices and densities

0 2
N 0.0  0.0       0.268958
H 0.0  1.515120 -0.941353
H 0.0 -1.515120 -0.941353

