# HF/cc-pVTZ CIS=(Roots=3,Singlets) Units=AU SCF=Converge=10 IOp(914/33=1) Memory=175MB

Water cc-pVTZ, CIS singlets: two forms of the integrals in memory fit, three would not

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

