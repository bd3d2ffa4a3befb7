# PBE/def2-SVP DFTGrid=150974 SCF=Converge=10 Units=AU

HI, PBE/def2-SVP on the fine grid

0 1
H 0.0 0.0 0.0
I 0.0 0.0 3.0368

