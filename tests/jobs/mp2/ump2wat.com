# UMP2/6-31G* Cartesian Units=AU

Water, UHF-MP2 of a closed shell, all electrons

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# UMP2=FC/6-31G* Cartesian Units=AU

Water, UHF-MP2 of a closed shell, frozen core

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# UHF/6-31G* MP2 Cartesian Units=AU

Water, MP2 beside UHF

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

