# HF/6-31G* Gradient Units=AU SCF=Converge=10 Checkpoint=fscf

Water, the SCF energy and its gradient

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# MP2/6-31G* Units=AU SCF=Converge=10 Checkpoint=fmp2

Water, the MP2 energy

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS(Root=1) Gradient Units=AU SCF=Converge=10 Checkpoint=fcis

Water, the first CIS singlet and its gradient

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* TDHF(Root=1) Units=AU SCF=Converge=10 Checkpoint=ftdhf

Water, the first TDHF singlet

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# B3LYP/6-31G* TDDFT(Root=1) Units=AU DFTGrid=150974 SCF=Converge=10 Checkpoint=ftdd

Water, the first TDDFT singlet

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# ONIOM(HF/6-31G*:HF/STO-3G) Gradient Checkpoint=foni

Butane in two layers, the extrapolated energy and its gradient

0 1 0 1
C    0.01001    0.03178    0.02205  H
C    0.84462    1.24493    0.02988  H
C    1.69362    0.02570    0.02377  L  H  2  0.7238
C    2.59724    1.24516   -0.01773  L
H   -0.22539   -0.30381   -1.02731  H
H    0.53196   -0.76387    0.53725  H
H   -0.92947    0.24380    0.49106  H
H    0.83942    1.89924    0.85349  H
H    0.82946    1.89143   -0.89268  H
H    1.76658   -0.61898   -0.88885  L
H    1.73295   -0.64952    0.85092  L
H    2.78098    1.57569   -1.05162  L
H    2.06169    2.02472    0.54024  L
H    3.51141    1.03764    0.54426  L

