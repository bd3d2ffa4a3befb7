# HF/STO-3G Coord=RedEdit Checkpoint=l101red Links=(101)

Water with redundant internal coordinates into the checkpoint file

0 1
O
H 1 r
H 1 r 2 a

r 0.96
a 104.5

2 3
2 1 3 F

--LINK1--
# HF/STO-3G Coord=RedEdit Checkpoint=l101red Geom=CheckPoint Links=(101)

Water from the checkpoint file, the H-H bond removed

0 1

2 3 R

--LINK1--
# HF/STO-3G Coord=RedEdit Checkpoint=l101red Geom=CheckPoint Links=(101)

Water from the checkpoint file again

0 1

2 3 R

