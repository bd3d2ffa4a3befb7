# HF/6-31G* Cartesian CIS=(Roots=9) SCF=Converge=10 IOp(914/33=1)

Ammonia, its lowest singlets with their symmetry labels

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

