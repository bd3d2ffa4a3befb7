# HF/cc-pVTZ CIS=(Roots=3,Singlets,Triplets) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

ZnH+ in cc-pVTZ (g functions on zinc), CIS singlets and triplets

1 1
Zn 0.0 0.0 0.0
H  0.0 0.0 2.87

