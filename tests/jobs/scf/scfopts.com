# UHF/STO-3G SCF=(Tight,MaxIter=40,LevelShift=300,NoFinal) Units=AU

Water as an unrestricted closed shell with a level shift

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

