# HF/STO-3G CIS(Root=1) Freq NoSymm Units=AU IOp(1014/33=3)

Water STO-3G, force constants of the first singlet at print level 3 of link 1014

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# UHF/STO-3G CIS(Root=1) Freq NoSymm Units=AU IOp(1014/33=3)

The water cation STO-3G, force constants of its first state at print level 3 of link 1014

1 2
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

