# HF/STO-3G Geom=ModelA Links=(101)

Bad model

0 1
C 2 H H H
C H H H

