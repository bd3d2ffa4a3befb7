# HF/cc-pVTZ SCF=InMemory Units=AU

Water cc-pVTZ, the integrals in memory over the pure functions

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/cc-pVTZ SCF=InMemory Units=AU IOp(502/19=10)

Water cc-pVTZ, the integrals in memory over the Cartesian components (copied to 610)

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/cc-pVTZ SCF=InMemory Units=AU

NH2 doublet cc-pVTZ, the integrals in memory over the pure functions

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/cc-pVTZ SCF=InMemory Units=AU IOp(502/19=10)

NH2 doublet cc-pVTZ, the integrals in memory over the Cartesian components (copied to 610)

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

