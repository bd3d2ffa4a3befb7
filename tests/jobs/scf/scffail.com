# HF/6-31G* SCF=(MaxIter=3) Units=AU Checkpoint=fail

NH2 doublet that cannot converge in three cycles

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

