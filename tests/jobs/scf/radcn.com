# UHF/6-31G

CN radical from the superposed atoms

0 2
C 0.0 0.0 0.0
N 0.0 0.0 1.172

