# HF/STO-3G Units=AU

H2, 0.001 bohr along z

0 1
H  0.0 0.0 -0.0005
H  0.0 0.0 0.0005

--LINK1--
# HF/STO-3G Units=AU

H2, 0.0005 bohr along z

0 1
H  0.0 0.0 -0.00025
H  0.0 0.0 0.00025

--LINK1--
# HF/STO-3G Units=AU

H2, 1e-4 bohr along z

0 1
H  0.0 0.0 -0.00005
H  0.0 0.0 0.00005

--LINK1--
# HF/STO-3G Units=AU

H2, 1e-5 bohr along z

0 1
H  0.0 0.0 -0.000005
H  0.0 0.0 0.000005

--LINK1--
# HF/STO-3G SCF=Conventional Units=AU

H2, 0.001 bohr along z, integrals on file

0 1
H  0.0 0.0 -0.0005
H  0.0 0.0 0.0005

--LINK1--
# UHF/STO-3G Units=AU

H2, 0.001 bohr along z, UHF

0 1
H  0.0 0.0 -0.0005
H  0.0 0.0 0.0005

--LINK1--
# HF/STO-3G Units=AU

H2, 0.001 bohr along x

0 1
H  -0.0005 0.0 0.0
H  0.0005 0.0 0.0

--LINK1--
# HF/6-31G Units=AU

H2, 0.001 bohr along z, 6-31G

0 1
H  0.0 0.0 -0.0005
H  0.0 0.0 0.0005

--LINK1--
# HF/STO-3G Units=AU

HeH+, 0.001 bohr along z

1 1
He 0.0 0.0 -0.0005
H  0.0 0.0 0.0005

