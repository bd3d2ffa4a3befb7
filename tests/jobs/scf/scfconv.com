# HF/6-31G* SCF=Conventional Units=AU

Water, conventional SCF

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G* SCF=Direct Units=AU

Water, direct SCF

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G* SCF=Conventional IOp(502/19=1) Units=AU

NH2 doublet, conventional SCF, the file read in every cycle

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/6-31G* SCF=Direct Units=AU

NH2 doublet, direct SCF

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/6-31G* SCF=Conventional Units=AU

CH2 triplet, conventional SCF

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

--LINK1--
# HF/6-31G* SCF=Direct Units=AU

CH2 triplet, direct SCF

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

--LINK1--
# ROHF/6-31G* SCF=Conventional IOp(502/19=1) Units=AU

NH2 doublet, conventional SCF, the file read in every cycle

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# ROHF/6-31G* SCF=Direct Units=AU

NH2 doublet, direct SCF

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/STO-3G SCF=Conventional Units=AU

Water, conventional SCF

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G SCF=Direct Units=AU

Water, direct SCF

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

