# HF/6-31G* IsoSolv=(Read,GasPhase)

Formic acid in water, one origin, 40 x 8 directions, scaled charges, merged points: the points merged jump with the density

0 1
C
O 1 1.202
O 1 1.343 2 124.9
H 1 1.097 2 124.1 3 180.
H 3 0.972 1 106.3 2 0.

78.39 0.0004 40 8 2

