# HF/6-31G* Units=AU IOp(302/40=1)

Water, the one-electron integrals on the Rys set-up, through the SCF

0 1
O  0.0  0.0         -0.124038860
H  0.0  1.431430901  0.984293362
H  0.0 -1.431430901  0.984293362

