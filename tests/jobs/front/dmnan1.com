# HF/STO-3G Links=(101,301,302,9004,401,502) IOp(9004/5=516,9004/6=3) Units=AU

Water, the kinetic-energy integrals made NaN before the SCF

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

