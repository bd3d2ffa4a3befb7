# HF/cc-pVTZ TDHF=(Roots=3) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

ZnH+ in cc-pVTZ (g functions on zinc), TDHF singlets

1 1
Zn 0.0 0.0 0.0
H  0.0 0.0 2.87

