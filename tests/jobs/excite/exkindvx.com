# UHF/3-21G CIS=(Roots=10000) IOp(914/33=1)

Vinoxy doublet, every CI-singles state of the unrestricted reference

0 2
C 0.0 0.0 0.0
C 1.42 0.0 0.0
O 2.10 1.02 0.0
H 1.98 -0.94 0.0
H -0.54 0.94 0.0
H -0.54 -0.94 0.0

