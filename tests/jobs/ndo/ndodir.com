# CNDO SCF=Direct Units=AU

A direct SCF asked for with an NDO method

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

