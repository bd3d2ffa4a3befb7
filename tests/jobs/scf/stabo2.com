# HF/6-31G Stability=Correct Units=AU SCF=Converge=10

O2 singlet at 2.2866 bohr: corrected until the UHF is stable

0 1
O 0.0 0.0 0.0
O 0.0 0.0 2.2866

--LINK1--
# HF/6-31G Stability=Correct Units=AU SCF=Converge=10 NoSymm

O2 singlet at 2.2866 bohr without symmetry: corrected until the UHF is stable

0 1
O 0.0 0.0 0.0
O 0.0 0.0 2.2866

--LINK1--
# UHF/6-31G Stability=Correct Units=AU SCF=Converge=10

O2 singlet at 2.2866 bohr, unrestricted from the start: its UHF (the RHF)
is analysed as a UHF and corrected until it is stable

0 1
O 0.0 0.0 0.0
O 0.0 0.0 2.2866

