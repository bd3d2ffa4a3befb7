# HF/STO-3G Units=AU Checkpoint=h2

H2, R = 1.4 bohr

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.4

--LINK1--
# HF/STO-3G Units=AU Checkpoint=heh

HeH+, R = 1.4632 bohr

1 1
He 0.0 0.0 0.0
H 0.0 0.0 1.4632

--LINK1--
# HF/STO-3G Units=AU Checkpoint=h2o

Water

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G* Units=AU Checkpoint=h2od

Water

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G Units=AU Checkpoint=nh2 Guess=Core

NH2 doublet

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/6-31G* Units=AU Checkpoint=nh2d

NH2 doublet

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/STO-3G Units=AU Checkpoint=ch2

CH2 triplet

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

--LINK1--
# HF/6-31G* Units=AU Checkpoint=ch2d

CH2 triplet

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

