# HF/6-31G CIS(Root=1) Freq Units=AU SCF=Converge=10

H2 6-31G, first singlet at its CIS minimum

0 1
H 0.0 0.0 0.0
H 0.0 0.0 2.9178

