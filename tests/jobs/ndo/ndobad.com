# CNDO Units=AU

Potassium hydride, which CNDO/2 has no parameters for

0 1
K     0.000000000000    0.000000000000    0.000000000000
H     0.000000000000    0.000000000000    3.500000000000

