# HF/STO-3G Hessian2E SCF=(Converge=10) Units=AU IOp(703/33=1)

Ethylene with its D2h symmetry in link 703

0 1
C 0.0 0.0 1.26
C 0.0 0.0 -1.26
H 0.0 1.74 2.33
H 0.0 -1.74 2.33
H 0.0 1.74 -2.33
H 0.0 -1.74 -2.33

