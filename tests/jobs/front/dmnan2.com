# HF/STO-3G Gradient Links=(101,301,302,401,502,701,703,9004,716) IOp(9004/5=584,9004/6=5) Units=AU

Water, a component of the forces made NaN before their print

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

