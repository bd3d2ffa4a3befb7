# HF/STO-3G Geom=ModelA

Acetamide from the model builder

0 1
C 2 3 ME
O 1
N 1 H H

