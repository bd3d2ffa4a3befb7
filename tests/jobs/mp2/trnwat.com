# HF/6-31G SCF=Conventional IOp(502/8=1) Links=(101,301,302,401,502,802) Units=AU

Water, link 802 after a conventional SCF: the batch routine

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G SCF=Conventional IOp(502/8=2,802/6=4,802/9=1) Links=(101,301,302,401,502,802) Units=AU

Water, frozen core, level 5, O(N**2) memory

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G SCF=Conventional IOp(502/8=1,802/6=5) Links=(101,301,302,401,502,802) Units=AU

NH2 doublet, level 6 by batches

0 2
N 0.0  0.0  0.2
H 0.0  1.5 -0.8
H 0.0 -1.5 -0.8

--LINK1--
# HF/6-31G SCF=Conventional IOp(502/8=1,802/6=4,802/9=1) Links=(101,301,302,401,502,802) Units=AU

NH2 doublet, level 5, O(N**2) memory

0 2
N 0.0  0.0  0.2
H 0.0  1.5 -0.8
H 0.0 -1.5 -0.8

