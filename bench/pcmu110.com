# HF/6-31G* SCF=Direct IsoSolv=(Read,Solvent=Water)

Uracil in water (SCI-PCM), 110 directions from every nucleus, RHF/6-31G* single point (benchmark; a force-field geometry)

0 1
O      -2.23225      0.97105      0.01834
C      -1.18648      0.33109      0.01057
N      -1.17435     -1.03840      0.01240
C      -0.03031     -1.78552     -0.00176
C       1.16963     -1.20040     -0.01527
C       1.23925      0.27487     -0.00892
O       2.31934      0.85409     -0.01167
N       0.04096      0.93151     -0.00024
H      -2.08437     -1.48572      0.02235
H      -0.14986     -2.86410     -0.00300
H       2.10183     -1.74787     -0.02832
H       0.06122      1.93875      0.00247

0.0004 110 1 3 F 0

