# HF/STO-3G Geom=ModelA

Methane from the model builder

0 1
C H H H H

