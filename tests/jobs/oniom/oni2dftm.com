# B3LYP/6-31G* SCF=Tight NoSymm

The model system of oni2dft.com alone: its link hydrogen where link 120
puts it, 0.703947 = (0.31 + 0.76) / (0.76 + 0.76) of the bond from C2

0 1
H      0.450000     0.000000     0.000000
C      1.520000     0.000000     0.000000
O      1.997344     1.347977     0.000000
H      2.957198     1.331223     0.000000
H      1.883849    -0.513740     0.889823
H      1.883849    -0.513740    -0.889823

