# HF/6-31G CIS(Root=1) Polar IOp(914/10=1) NoSymm Units=AU SCF=Converge=10 IOp(914/33=1)

Ammonia 6-31G, polarizability of the first singlet with the nitrogen 1s orbital frozen

0 1
N  0.0      0.0     0.127
H  0.0      1.771  -0.590
H  1.5337  -0.8855 -0.590
H -1.5337  -0.8855 -0.590

