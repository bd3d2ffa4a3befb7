# MP2/6-31G IOp(901/30=10,302/44=1) Units=AU NoSymm

NH2 doublet, UHF-MP2 and its density; the dipole integrals kept (IOp(302/44))

0 2
N 0.0  0.0  0.2
H 0.0  1.5 -0.8
H 0.0 -1.5 -0.8

