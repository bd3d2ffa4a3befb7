# LST=ReadOrder Units=AU Links=(101,9107,107) IOp(9107/1=2000000,9107/2=3000000)

reactant: r12 = 2 bohr

0 1
C  0.0 0.0 0.0
N  0.0 0.0 2.0
H  0.0 1.5 -1.0

product: r12 = 3 bohr

0 1
C  0.0 0.0 0.0
N  0.0 0.0 3.0
H  0.0 1.2 3.9

1 1 3

