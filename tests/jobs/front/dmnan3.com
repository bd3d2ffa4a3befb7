# HF/STO-3G Polar Links=(101,301,302,401,502,9004,1014) IOp(9004/5=518,9004/6=2) Units=AU

Water, a dipole integral made NaN before the polarizability

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

