# HF/6-31G* Polar NoSymm Units=AU IOp(1014/33=1) SCF=Converge=10

HOF 6-31G*, the Hartree-Fock polarizability

0 1
H 0.0    0.0    0.0
O 1.8330 0.0    0.0
F 2.4280 2.5790 0.0

