# HF/STO-3G Checkpoint=l101run Links=(101)

Hydrogen peroxide into the checkpoint file

0 1
H
O 1 0.967
O 2 1.456 1 102.3
H 3 0.967 2 102.3 1 113.7

--LINK1--
# HF/STO-3G Checkpoint=l101run Geom=CheckPoint Links=(101)

Hydrogen peroxide from the checkpoint file

0 1

