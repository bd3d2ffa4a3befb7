# HF/STO-3G CIS(Root=1) Force NoSymm Units=AU IOp(703/11=6)

Water: the Fock-derivative step of link 703 takes no external two-particle density

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

