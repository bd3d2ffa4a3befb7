# HF/cc-pVTZ Gradient NoSymm Units=AU Memory=90000 IOp(703/11=6)

Water cc-pVTZ: the derivative matrices of the Fock-derivative step do not fit into the memory

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

