# UHF/cc-pVDZ

Water cation from the default guess: its ground state

1 2
O 0.0 0.0 0.0
H 0.0 0.0 0.999
H 0.9357355171 0.0 -0.3498571739

--LINK1--
# UHF/STO-3G Units=AU

NH2 doublet, unrestricted, from the default guess: its ground state

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# ROHF/STO-3G Units=AU

NH2 doublet, restricted open shell, from the default guess: its ground state

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

