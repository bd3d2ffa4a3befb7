# UHF/STO-3G

HCO radical from the superposed atoms

0 2
C 0.0 0.0 0.0
O 0.0 0.0 1.18
H 0.0 0.95 -0.55

