# HF/STO-3G NProc=2 Links=(9001,9003,9002)

Step one title

0 1
H
--LINK1--
# Links=(9002) Memory=1MB

Step two title

0 1
H
