# HF/STO-3G Geom=ModelA

Ethanol from the model builder, with its methyl and hydroxyl groups

0 1
C ME OH H H

