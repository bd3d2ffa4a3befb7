# HF/def2-SVP SCF=Converge=10 Units=AU

CsF, RHF/def2-SVP: caesium's 46-electron core potential

0 1
Cs 0.0 0.0 0.0
F 0.0 0.0 4.45

--LINK1--
# HF/def2-SVP SCF=Converge=10 Units=AU

AuH, RHF/def2-SVP: gold's 60-electron core potential

0 1
Au 0.0 0.0 0.0
H 0.0 0.0 2.88

--LINK1--
# HF/def2-SVP SCF=Converge=10 Units=AU

PbO, RHF/def2-SVP: lead's 60-electron core potential

0 1
Pb 0.0 0.0 0.0
O 0.0 0.0 3.63

