# UHF/6-31G* Units=AU Links=(101,301,302)

CH2 triplet, Cartesian d functions

0 3
C  0.0  0.0      -0.18855
H  0.0  1.88975   0.56471
H  0.0 -1.88975   0.56471

