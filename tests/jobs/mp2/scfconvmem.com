# HF/6-311G** SCF=Conventional Units=AU IOp(502/17=20)

Water, conventional SCF: the integrals computed into memory, every one on the file

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-311G** SCF=Conventional IOp(502/19=1) Units=AU IOp(502/17=20)

Water, conventional SCF: every integral on the file, read in every cycle

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# MP2/6-311G** Units=AU

Water, RHF-MP2 after the integrals kept in memory by the conventional SCF

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

