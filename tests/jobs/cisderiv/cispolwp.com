# HF/cc-pVDZ CIS(Root=1) Polar NoSymm Units=AU SCF=Converge=10

Water cc-pVDZ, polarizability of the first singlet in pure cc-pVDZ functions

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

