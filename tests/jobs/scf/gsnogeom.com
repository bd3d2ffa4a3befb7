# HF/STO-3G Checkpoint=gsnogeom Geom=CheckPoint

The molecule of a checkpoint file that no job wrote

0 1

