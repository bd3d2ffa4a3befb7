# HF/STO-3G Geom=ModelA Links=(101)

Acetonitrile from the model builder, begun at its nitrogen

0 1
N 2
C 1 ME

