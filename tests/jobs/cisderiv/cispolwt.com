# HF/6-31G* CIS(Root=1,Triplets) Polar Units=AU SCF=Converge=10

Water 6-31G*, polarizability of the first triplet (C2v)

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

