# HF/6-31G* CIS(Root=1) Freq NoSymm Units=AU SCF=Converge=10

Formaldehyde 6-31G*, force constants of the first singlet (benchmark; the RHF/6-31G* geometry)

0 1
C    0.00000000    0.00000000   -0.99796890
O    0.00000000    0.00000000    1.24011278
H    0.00000000    1.74638267   -2.09583574
H    0.00000000   -1.74638267   -2.09583574

