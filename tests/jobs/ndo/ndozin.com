# ZINDO/1 Units=AU

H2 in ZINDO/1, whose parameters this build does not have

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

