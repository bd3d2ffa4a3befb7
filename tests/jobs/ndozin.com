# ZINDO/S Units=AU

H2 in ZINDO/S, whose parameters this build does not have

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

