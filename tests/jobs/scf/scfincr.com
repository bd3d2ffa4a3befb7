# HF/6-31G* Guess=Core Units=AU IOp(502/37=3) IOp(502/33=2)

Water from the core guess, incremental formation restarted every third cycle

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

