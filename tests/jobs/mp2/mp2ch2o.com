# MP2/6-31G* Cartesian Units=AU NProc=1

Formaldehyde, RHF-MP2: the integral file written from the SCF's integrals in memory

0 1
C 0.0  0.0      -1.14
O 0.0  0.0       1.14
H 0.0  1.77     -2.23
H 0.0 -1.77     -2.23

--LINK1--
# MP2/6-31G* Cartesian Units=AU NProc=2

Formaldehyde, the same on two processes

0 1
C 0.0  0.0      -1.14
O 0.0  0.0       1.14
H 0.0  1.77     -2.23
H 0.0 -1.77     -2.23

--LINK1--
# MP2/6-31G* Cartesian Units=AU NProc=4

Formaldehyde, the same on four processes

0 1
C 0.0  0.0      -1.14
O 0.0  0.0       1.14
H 0.0  1.77     -2.23
H 0.0 -1.77     -2.23

--LINK1--
# MP2/6-31G* Cartesian Units=AU IOp(502/19=1)

Formaldehyde, the SCF reading its file in every cycle: the file computed for itself

0 1
C 0.0  0.0      -1.14
O 0.0  0.0       1.14
H 0.0  1.77     -2.23
H 0.0 -1.77     -2.23

