# HF/6-31G* CIS(Root=1) Force NoSymm Units=AU SCF=Converge=10 IOp(914/10=1)

Water 6-31G*, forces of the first singlet over a window without the oxygen 1s orbital

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

