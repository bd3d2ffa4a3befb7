# HF/6-31G* Polar NoSymm Units=AU SCF=Converge=10

Water 6-31G*, the Hartree-Fock polarizability

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

