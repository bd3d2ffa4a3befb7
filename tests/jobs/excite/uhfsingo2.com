# HF/6-31G Stability=Correct Checkpoint=uhfsingo2

O2 singlet: the RHF's instability followed to the broken-symmetry UHF

0 1
O 0.0 0.0  0.60
O 0.0 0.0 -0.60

--LINK1--
# UHF/6-31G CIS=(Roots=6) Checkpoint=uhfsingo2 Guess=Read

O2 singlet, the broken-symmetry UHF: its singles states

0 1
O 0.0 0.0  0.60
O 0.0 0.0 -0.60

