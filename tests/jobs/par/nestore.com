# HF/6-31G* Guess=Core Memory=1GB

21 neon atoms 10 angstrom apart: more than 300 Cartesian functions

0 1
Ne 0.0 0.0 0.0
Ne 10.0 0.0 0.0
Ne 20.0 0.0 0.0
Ne 30.0 0.0 0.0
Ne 40.0 0.0 0.0
Ne 50.0 0.0 0.0
Ne 60.0 0.0 0.0
Ne 0.0 10.0 0.0
Ne 10.0 10.0 0.0
Ne 20.0 10.0 0.0
Ne 30.0 10.0 0.0
Ne 40.0 10.0 0.0
Ne 50.0 10.0 0.0
Ne 60.0 10.0 0.0
Ne 0.0 20.0 0.0
Ne 10.0 20.0 0.0
Ne 20.0 20.0 0.0
Ne 30.0 20.0 0.0
Ne 40.0 20.0 0.0
Ne 50.0 20.0 0.0
Ne 60.0 20.0 0.0

--LINK1--
# UHF/6-31G* Guess=Core Memory=1GB

21 neon atoms 10 angstrom apart: more than 300 Cartesian functions

0 1
Ne 0.0 0.0 0.0
Ne 10.0 0.0 0.0
Ne 20.0 0.0 0.0
Ne 30.0 0.0 0.0
Ne 40.0 0.0 0.0
Ne 50.0 0.0 0.0
Ne 60.0 0.0 0.0
Ne 0.0 10.0 0.0
Ne 10.0 10.0 0.0
Ne 20.0 10.0 0.0
Ne 30.0 10.0 0.0
Ne 40.0 10.0 0.0
Ne 50.0 10.0 0.0
Ne 60.0 10.0 0.0
Ne 0.0 20.0 0.0
Ne 10.0 20.0 0.0
Ne 20.0 20.0 0.0
Ne 30.0 20.0 0.0
Ne 40.0 20.0 0.0
Ne 50.0 20.0 0.0
Ne 60.0 20.0 0.0

