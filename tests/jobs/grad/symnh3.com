# HF/6-31G* Hessian2E SCF=(Converge=10) Units=AU IOp(703/33=1)

Ammonia: the mirror plane of its C3v symmetry in link 703

0 1
N 0.0 0.0 0.13
H 0.0 1.77 -0.6
H 1.532865 -0.885 -0.6
H -1.532865 -0.885 -0.6

