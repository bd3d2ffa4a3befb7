# B3LYP/3-21G TDDFT=(TDA,Roots=30)

trans-1,2-Difluoroethylene B3LYP/3-21G, 30 Tamm-Dancoff singlets (benchmark of the road of the excited states)

0 1
C    0.66450000    0.00000000    0.00000000
C   -0.66450000    0.00000000    0.00000000
F    1.36000000    1.17000000    0.00000000
F   -1.36000000   -1.17000000    0.00000000
H    1.22000000   -0.93000000    0.00000000
H   -1.22000000    0.93000000    0.00000000

