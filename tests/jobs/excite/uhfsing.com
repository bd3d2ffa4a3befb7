# UHF/6-31G CIS=(Roots=4) Units=AU SCF=Converge=10 IOp(914/33=1)

HNO, a closed shell, unrestricted: its singles states of both spins

0 1
H 0.0 0.0 0.0
N 1.96 0.30 0.0
O 2.40 2.55 0.0

--LINK1--
# UHF/6-31G Stability Units=AU SCF=Converge=10 IOp(914/33=1)

HNO, unrestricted: the stability of the UHF

0 1
H 0.0 0.0 0.0
N 1.96 0.30 0.0
O 2.40 2.55 0.0

--LINK1--
# HF/6-31G* Stability=Correct Units=AU SCF=Converge=10 Checkpoint=uhfsing

HF at 3.6 bohr: the RHF's instability followed to the broken-symmetry UHF

0 1
H 0.0 0.0 0.0
F 0.0 0.0 3.6

--LINK1--
# UHF/6-31G* CIS=(Roots=4) Units=AU SCF=Converge=10 Checkpoint=uhfsing Guess=Read IOp(914/33=1)

HF at 3.6 bohr, the broken-symmetry UHF: its singles states

0 1
H 0.0 0.0 0.0
F 0.0 0.0 3.6

--LINK1--
# UHF/6-31G* TDHF=(Roots=4) Units=AU SCF=Converge=10 Checkpoint=uhfsing Guess=Read IOp(914/33=1)

HF at 3.6 bohr, the broken-symmetry UHF: its TDHF states

0 1
H 0.0 0.0 0.0
F 0.0 0.0 3.6

--LINK1--
# UHF/6-31G* Stability Units=AU SCF=Converge=10 Checkpoint=uhfsing Guess=Read IOp(914/33=1)

HF at 3.6 bohr, the broken-symmetry UHF: its stability

0 1
H 0.0 0.0 0.0
F 0.0 0.0 3.6

