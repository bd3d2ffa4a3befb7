# HF/6-31G*

Water, restricted Hartree-Fock in the 6-31G* basis

0 1
O
H 1 0.96
H 1 0.96 2 104.5

