# HF/STO-3G Gradient Units=AU SCF=(MaxIter=2) IOp(502/13=1)

Water: an SCF that stops unconverged and goes on to the gradient

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

