# HF/STO-3G Geom=ModelB Links=(101)

Methane from the model builder, model B

0 1
C H H H H

