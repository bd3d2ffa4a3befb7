# HF/6-31G* Guess=Read Units=AU Checkpoint=fail

NH2 doublet from the orbitals of the SCF that did not converge

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

