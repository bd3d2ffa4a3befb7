# HF/3-21G LST=SameOrder Checkpoint=lstchkz

HPO, the reactant

0 1
P
O 1 rpo
H 1 rph 2 a
Variables:
rpo 1.5441642104
rph 1.4468096110
a 103.4756289570

HOP, the product

0 1
P
O 1 rpo
H 1 rph 2 a
Variables:
rpo 1.6629669391
rph 2.2777879526
a 22.1341156017

--Link1--
# HF/3-21G Geom=CheckPoint Checkpoint=lstchkz

The structure the linear synchronous transit left

0 1

