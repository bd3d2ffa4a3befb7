# HF/6-31G* CIS(Root=1) Freq NoSymm Units=AU SCF=Converge=10 IOp(703/13=6)

HOF 6-31G*, force constants of the first singlet with the density derivatives contracted by link 703

0 1
H 0.0    0.0    0.0
O 1.8330 0.0    0.0
F 2.4280 2.5790 0.0

