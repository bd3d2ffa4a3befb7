# HF/STO-3G Geom=ModelA Links=(101)

Acetylene from the model builder: linear, refused

0 1
C 2 H
C 1 H

