# HF/STO-3G Geom=CheckPoint

The molecule of a checkpoint file that the route does not name, given in the input all the same

0 1
H
H 1 0.74

