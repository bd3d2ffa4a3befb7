# UHF/6-31G* CIS(Root=1) Polar NoSymm Units=AU SCF=Converge=10

HCO 6-31G*, polarizability of the first state

0 2
C  0.0    0.0    0.0
O  2.2300 0.0    0.0
H -1.2000 1.7200 0.0

