# HF/6-31G CIS(Root=1) Freq IOp(914/10=1) NoSymm Units=AU SCF=Converge=10

Water 6-31G, force constants of the first singlet with the oxygen 1s orbital frozen

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

