# HF/cc-pVDZ CIS IOp(914/41=-1) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Ethylene, CIS from one guess pair read from the input: the HOMO (8) to the LUMO (the first virtual)

0 1
C  0.0  0.0       1.265172
C  0.0  0.0      -1.265172
H  0.0  1.755367  2.328332
H  0.0 -1.755367  2.328332
H  0.0  1.755367 -2.328332
H  0.0 -1.755367 -2.328332

1 8 1

--LINK1--
# HF/cc-pVDZ CIS IOp(914/41=-1) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

Ethylene, CIS from one guess pair read from the input: the HOMO (8) to the second virtual orbital

0 1
C  0.0  0.0       1.265172
C  0.0  0.0      -1.265172
H  0.0  1.755367  2.328332
H  0.0 -1.755367  2.328332
H  0.0  1.755367 -2.328332
H  0.0 -1.755367 -2.328332

1 8 2

--LINK1--
# HF/6-31G CIS IOp(914/41=-1) Units=AU SCF=Converge=10 IOp(914/9=8) IOp(914/33=1)

H2, CIS from one guess pair: the occupied orbital to the second virtual orbital (a space of three singlets)

0 1
H 0.0 0.0  0.7
H 0.0 0.0 -0.7

1 1 2

