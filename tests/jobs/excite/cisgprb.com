# HF/STO-3G CIS IOp(914/41=-2) Units=AU

Water, CIS from guess pairs read from the input: the second is outside the orbitals

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

1 5 1
1 5 3

