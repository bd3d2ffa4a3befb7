# HF/cc-pVTZ CIS(Root=1) Force NoSymm Units=AU Memory=1000000

Water cc-pVTZ, forces of the first singlet in too little memory

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

