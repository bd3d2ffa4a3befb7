# UHF/6-31G* NoSymm Stability

SiF4+ (Si-F 1.552 Angstrom) without symmetry: a saddle point of the UHF beside its minimum

1 2
Si 0.000000 0.000000 0.000000
F 0.896048 0.896048 0.896048
F -0.896048 -0.896048 0.896048
F -0.896048 0.896048 -0.896048
F 0.896048 -0.896048 -0.896048

