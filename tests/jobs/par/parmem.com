# HF/6-31G* SCF=InMemory Units=AU

Water, the integrals in memory

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G* SCF=InMemory Units=AU

NH2 doublet, the integrals in memory

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# ROHF/6-31G* SCF=InMemory Units=AU

CH2 triplet, the integrals in memory

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

