# HF/6-31G* IsoSolv=(Read,GasPhase)

Acetone in water, one origin, 8 x 40 directions, unscaled charges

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

78.39 0.0004 8 40 2 F 0

