# HF/STO-3G Gradient Units=AU IOp(703/11=15)

Water: the Fock-derivative algorithm for the d and f shells alone (IAlg 15) ends link 703 and says why

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

