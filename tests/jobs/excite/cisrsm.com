# HF/STO-3G CIS=(Roots=3,Singlets) Units=AU Checkpoint=cisrsm

Water STO-3G, CIS singlets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/STO-3G CIS=(Roots=3,Singlets) Units=AU Checkpoint=cisrsm IOp(914/49=3)

Ammonia STO-3G: the transition densities of water are refused

0 1
N 0.0  0.0  0.0
H 0.0  1.77 0.7
H 1.53 -0.88 0.7
H -1.53 -0.88 0.7

