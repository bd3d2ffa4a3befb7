# ZINDO Units=AU

Potassium hydride in ZINDO/S, whose potassium parameters this build does not have

0 1
K     0.000000000000    0.000000000000    0.000000000000
H     0.000000000000    0.000000000000    4.240000000000

