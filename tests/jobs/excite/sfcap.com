# UMP2/STO-3G CIS=(Roots=50) SCF=Converge=10 IOp(802/6=1) IOp(914/9=8) IOp(914/33=1) IOp(914/42=333)

NH2 doublet STO-3G: more states asked for than each spin-flip block holds

0 2
N  0.0  0.0     0.14
H  0.0  0.80 -0.49
H  0.0 -0.80 -0.49

