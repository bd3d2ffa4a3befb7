# MP2=FrozenCore def2-SVP SCF=Converge=10 Units=AU

HI, MP2 without the core orbitals outside iodine's core potential

0 1
H 0.0 0.0 0.0
I 0.0 0.0 3.0368

--LINK1--
# HF/def2-SVP CIS=(Roots=4,Singlets) SCF=Converge=10 IOp(914/9=8) IOp(914/10=1) IOp(914/33=1) Units=AU

HI, CIS without the core orbitals outside iodine's core potential

0 1
H 0.0 0.0 0.0
I 0.0 0.0 3.0368

