# MP2/6-31G* Cartesian IOp(901/30=10) Units=AU Checkpoint=mp2w

Water, RHF-MP2 and its density in the checkpoint file

0 1
O  0.1  0.0       0.222593
H  0.4  1.427624 -0.890370
H -0.3 -1.3      -0.95

--LINK1--
# MP2/6-31G* Cartesian IOp(901/30=10) Units=AU Checkpoint=mp2n

NH2 doublet, UHF-MP2 and its density in the checkpoint file

0 2
N  0.1  0.0  0.2
H  0.4  1.5 -0.8
H -0.3 -1.35 -0.9

--LINK1--
# UMP2/6-31G* Cartesian IOp(901/30=10) Units=AU Checkpoint=mp2u

Water, UHF-MP2 of the closed shell: alpha and beta densities

0 1
O  0.1  0.0       0.222593
H  0.4  1.427624 -0.890370
H -0.3 -1.3      -0.95

--LINK1--
# MP2/6-31G* Cartesian IOp(901/30=10) Units=AU Checkpoint=mp2s

Water, the MP2 density, then an SCF with the same checkpoint file

0 1
O  0.1  0.0       0.222593
H  0.4  1.427624 -0.890370
H -0.3 -1.3      -0.95

--LINK1--
# HF/6-31G* Cartesian Units=AU Checkpoint=mp2s

Water, the SCF alone

0 1
O  0.1  0.0       0.222593
H  0.4  1.427624 -0.890370
H -0.3 -1.3      -0.95

--LINK1--
# MP2/6-31G* Cartesian IOp(901/30=10) Units=AU Checkpoint=mp2t

Water, the MP2 density, then MP2 without it with the same checkpoint file

0 1
O  0.1  0.0       0.222593
H  0.4  1.427624 -0.890370
H -0.3 -1.3      -0.95

--LINK1--
# MP2/6-31G* Cartesian Units=AU Checkpoint=mp2t

Water, MP2 without its density

0 1
O  0.1  0.0       0.222593
H  0.4  1.427624 -0.890370
H -0.3 -1.3      -0.95

