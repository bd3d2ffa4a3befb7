# MP2/6-31G* Cartesian Units=AU

Water, RHF-MP2, all electrons

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# MP2=FrozenCore 6-31G* Cartesian Units=AU

Water, RHF-MP2, frozen core

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# MP2/6-31G* Cartesian Units=AU

NH2 doublet, UHF-MP2, all electrons

0 2
N 0.0  0.0  0.2
H 0.0  1.5 -0.8
H 0.0 -1.5 -0.8

