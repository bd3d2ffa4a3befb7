# HF/6-31G CIS(Root=1) Freq IOp(914/10=1) NoSymm Units=AU SCF=Converge=10

CH2NH 6-31G, second derivatives of the first singlet with the carbon and nitrogen 1s orbitals frozen

0 1
C  0.0           0.0          0.0
N  2.4056213566  0.0          0.0
H  3.0826387029  1.8107651461 0.0
H -1.0205464965  1.7892084754 0.0
H -1.1726028025 -1.6934535091 0.0

