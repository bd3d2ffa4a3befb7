# HF/STO-3G SCF=Conventional Links=(101,301,302,401,502,802) Units=AU

Water, no orbital window asked of the SCF

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

