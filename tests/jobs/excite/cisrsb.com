# HF/3-21G CIS=(Roots=3,Singlets) Units=AU Checkpoint=cisrsb

Water 3-21G, CIS singlets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G CIS=(Roots=3,Singlets) Units=AU Checkpoint=cisrsb IOp(914/49=2)

Water 6-31G (as many functions as 3-21G): the stored states are refused

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

