# HF/STO-3G Geom=ModelA Links=(101)

Ethane from the model builder

0 1
C 2 H H H
C 1 H H H

