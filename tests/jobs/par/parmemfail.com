# HF/6-31G* SCF=(InMemory,MaxCycle=2) Units=AU

Water, the integrals in memory, stopped after two cycles

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

