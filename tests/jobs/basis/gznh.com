# HF/cc-pVTZ Units=AU SCF=(InMemory,Converge=10) Checkpoint=gznh

ZnH+ in cc-pVTZ (g functions on zinc), integrals in memory

1 1
Zn 0.0 0.0 0.0
H  0.0 0.0 2.87

--LINK1--
# HF/cc-pVTZ Units=AU SCF=(Direct,Converge=10) Memory=8MB Checkpoint=gznh Guess=Read

ZnH+, integrals computed again in every cycle (no room for them in memory)

1 1
Zn 0.0 0.0 0.0
H  0.0 0.0 2.87

--LINK1--
# MP2/cc-pVTZ Units=AU SCF=(Conventional,Converge=10) Checkpoint=gznh Guess=Read

ZnH+, integrals on the integral file, and MP2 from them

1 1
Zn 0.0 0.0 0.0
H  0.0 0.0 2.87

--LINK1--
# UHF/cc-pVTZ Units=AU SCF=Converge=10

ZnH doublet, unrestricted

0 2
Zn 0.0 0.0 0.0
H  0.0 0.0 2.87

--LINK1--
# HF/cc-pVTZ Units=AU Cartesian SCF=Converge=10 IOp(302/59=8)

ZnH+ with Cartesian d, f and g functions, every function kept (smallest overlap eigenvalue 1.6D-05)

1 1
Zn 0.0 0.0 0.0
H  0.0 0.0 2.87

