# UHF/3-21G

CN radical in 3-21G from the superposed atoms

0 2
C 0.0 0.0 0.0
N 0.0 0.0 1.172

