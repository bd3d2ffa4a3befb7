# HF/cc-pVDZ CIS=(Roots=4,Singlets) Units=AU Checkpoint=cisgam IOp(914/44=3) SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Ethylene, CIS singlets with the transition densities among them

0 1
C  0.0  0.0       1.265172
C  0.0  0.0      -1.265172
H  0.0  1.755367  2.328332
H  0.0 -1.755367  2.328332
H  0.0  1.755367 -2.328332
H  0.0 -1.755367 -2.328332

