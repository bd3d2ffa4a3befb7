# HF/STO-3G CIS IOp(914/41=-3) Units=AU

Water, CIS from guess pairs read from the input: three asked for, two given

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

1 5 1
1 4 1

