# HF/6-31G* Units=AU Checkpoint=gsw Guess=Core

Water, core guess

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G* Units=AU Checkpoint=gsw Guess=Read

Water, its own orbitals read

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G* Units=AU Checkpoint=gsw Guess=Read

Water at another geometry from the orbitals of the first

0 1
O 0.0 0.0 -0.10
H 0.0 1.45 0.97
H 0.0 -1.45 0.97

--LINK1--
# HF/STO-3G Units=AU Checkpoint=gss

Water, restricted

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G Units=AU Checkpoint=gss Guess=Read

Water cation, unrestricted, from the orbitals of water

1 2
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G Units=AU Checkpoint=gsn Guess=Core

NH2 doublet, unrestricted

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/STO-3G Units=AU Checkpoint=gsn Guess=Read

NH2 anion, restricted, from the alpha orbitals of the doublet

-1 1
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/STO-3G Units=AU Checkpoint=gsc

CH2 triplet, unrestricted

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

--LINK1--
# ROHF/STO-3G Units=AU Checkpoint=gsc Guess=Read

CH2 triplet, restricted open shell, from the alpha orbitals of the unrestricted one

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

