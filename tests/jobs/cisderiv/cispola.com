# HF/6-31G CIS(Root=1) Polar NoSymm Units=AU SCF=Converge=10

Ammonia 6-31G, polarizability of the first singlet with all electrons, its hydrogens 3e-5 bohr from C3v

0 1
N  0.0      0.0     0.127
H  0.0      1.771  -0.590
H  1.5337  -0.8855 -0.590
H -1.5337  -0.8855 -0.590

