# HF/6-31G* CIS(Root=1) Polar NoSymm Units=AU SCF=Converge=10

HOF 6-31G*, polarizability of the first singlet (no symmetry element in its plane)

0 1
H 0.0    0.0    0.0
O 1.8330 0.0    0.0
F 2.4280 2.5790 0.0

