# ZINDO Units=AU

Gallium hydride in ZINDO/S, whose gallium parameters this build does not have

0 1
Ga    0.000000000000    0.000000000000    0.000000000000
H     0.000000000000    0.000000000000    3.100000000000

