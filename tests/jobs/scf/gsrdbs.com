# HF/6-31G* Stability=Correct NoSymm Units=AU Checkpoint=gsbs

N2 at 5.0 bohr: the RHF, its instability corrected to the broken-symmetry UHF

0 1
N 0.0 0.0 0.0
N 0.0 0.0 5.0

--LINK1--
# UHF/6-31G* Guess=Read NoSymm Units=AU Checkpoint=gsbs

N2 at 5.0 bohr: the UHF from the broken-symmetry orbitals of the checkpoint

0 1
N 0.0 0.0 0.0
N 0.0 0.0 5.0

