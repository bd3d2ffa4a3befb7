# UHF/6-31G* CIS(Root=1) Freq NoSymm Units=AU SCF=Converge=10 IOp(703/13=6)

Water cation 6-31G*, force constants of the first state with the density derivatives contracted by link 703

1 2
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

