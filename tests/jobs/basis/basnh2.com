# UHF/STO-3G Units=AU Links=(101,301)

NH2 doublet

0 2
N  0.0  0.0      -0.142235
H  0.0  1.51134   0.987185
H  0.0 -1.51134   0.987185

