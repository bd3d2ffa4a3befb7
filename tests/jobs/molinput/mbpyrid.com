# HF/STO-3G Geom=ModelA

Pyridine from the model builder

0 1
N 2 6
C 1 3 H
C 2 4 H
C 3 5 H
C 4 6 H
C 5 1 H

