# HF/STO-3G SCF=Direct IOp(502/8=1) Links=(101,301,302,401,502,802) Units=AU

Water, a direct SCF leaves no integral file for link 802

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

