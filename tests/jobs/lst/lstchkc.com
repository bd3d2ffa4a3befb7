# HF/3-21G LST=SameOrder Checkpoint=lstchkc

HPO, the reactant

0 1
P    0.0000000000   0.0000000000   0.0000000000
O    0.0000000000   0.0000000000   1.5441642104
H    1.4069776831   0.0000000000  -0.3371525617

HOP, the product

0 1
P    0.0000000000   0.0000000000   0.0000000000
O    0.0000000000   0.0000000000   1.6629669391
H    0.8582155579   0.0000000000   2.1099251203

--Link1--
# HF/3-21G Geom=CheckPoint Checkpoint=lstchkc

The structure the linear synchronous transit left

0 1

