# UHF/6-31G* CIS(Root=1) Freq NoSymm Units=AU SCF=Converge=10

Water cation 6-31G*, dipole derivatives of the first state

1 2
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

