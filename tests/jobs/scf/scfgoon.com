# HF/6-31G* CIS SCF=(MaxIter=3) IOp(502/13=1) Units=AU Checkpoint=goon

NH2 doublet that cannot converge in three cycles, told to go on to CIS

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

