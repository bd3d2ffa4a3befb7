# HF/6-31G* IsoSolv=(Read,GasPhase)

Acetone in water, one origin, a Lebedev rule of 302 directions, scaled charges

0 1
C
O 1 1.21
C 1 1.52 2 121.5
C 1 1.52 2 121.5 3 180.
H 3 1.09 1 110. 2 0.
H 3 1.09 1 110. 2 120.
H 3 1.09 1 110. 2 -120.
H 4 1.09 1 110. 2 0.
H 4 1.09 1 110. 2 120.
H 4 1.09 1 110. 2 -120.

78.39 0.0004 302 1 2

