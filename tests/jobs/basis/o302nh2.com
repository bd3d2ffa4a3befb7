# UHF/cc-pVDZ Units=AU Links=(101,301,302)

NH2 doublet, pure d functions

0 2
N  0.0  0.0      -0.142235
H  0.0  1.51134   0.987185
H  0.0 -1.51134   0.987185

