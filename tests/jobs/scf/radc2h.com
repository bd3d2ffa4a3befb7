# UHF/STO-3G Stability=Correct

C2H: the UHF from the superposed atoms is unstable

0 2
C 0.0 0.0 0.0
C 0.0 0.0 1.21
H 0.0 0.0 2.27

