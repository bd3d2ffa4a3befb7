# MP2/6-31G IOp(901/30=10,302/44=1) Units=AU NoSymm

Water, RHF-MP2 and its density; the dipole integrals kept (IOp(302/44))

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

