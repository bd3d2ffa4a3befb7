# HF/6-31G* Cartesian SCF=Converge=10 IOp(502/15=10)

Ammonia with its orbitals kept in the blocks of C3v in the SCF

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

