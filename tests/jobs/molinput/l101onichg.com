# HF/STO-3G Links=(101) IOp(101/52=3)

Ethanol in three layers, a doublet high-level model with ten electrons

0 2 0 1 0 1
C  -1.1879  -0.3829   0.0000  L  H  2
C   0.0000   0.5526   0.0000  M  H  3
O   1.1867  -0.2472   0.0000  H
H   1.9237   0.3749   0.0000  H
H  -2.1234   0.1786   0.0000  L
H  -1.1521  -1.0271   0.8833  L
H  -1.1521  -1.0271  -0.8833  L
H   0.0521   1.2023   0.8833  M
H   0.0521   1.2023  -0.8833  M

