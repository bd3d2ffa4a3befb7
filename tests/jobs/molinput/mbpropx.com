# HF/STO-3G Geom=ModelA Links=(101)

Propyne from the model builder, with a dummy centre at its middle carbon

0 1
C 2 ME X
C 1 H

