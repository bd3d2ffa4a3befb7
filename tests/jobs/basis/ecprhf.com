# HF/def2-SVP SCF=Converge=10 Units=AU

HI, RHF/def2-SVP: iodine's core potential

0 1
H 0.0 0.0 0.0
I 0.0 0.0 3.0368

--LINK1--
# HF/def2-SVP SCF=Converge=10 Units=AU

AgCl, RHF/def2-SVP: silver's core potential

0 1
Ag 0.0 0.0 0.0
Cl 0.0 0.0 4.3

--LINK1--
# HF/def2-SVP SCF=Converge=10 Units=AU

SnCl4, RHF/def2-SVP: tin's core potential

0 1
Sn 0.0 0.0 0.0
Cl 2.48 2.48 2.48
Cl -2.48 -2.48 2.48
Cl -2.48 2.48 -2.48
Cl 2.48 -2.48 -2.48

