# ZINDO Units=AU

Hydrogen chloride in ZINDO/S, whose chlorine parameters this build does not have

0 1
Cl    0.000000000000    0.000000000000    0.000000000000
H     0.000000000000    0.000000000000    2.410000000000

