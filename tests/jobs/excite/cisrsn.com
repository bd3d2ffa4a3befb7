# HF/6-31G* CIS=(Roots=3) Checkpoint=cisrsn Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, three CIS singlets stored

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Roots=2) Checkpoint=cisrsn Guess=Read IOp(914/49=2) Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, two singlets from the three stored

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Singlets,Triplets,Root=1) Force Checkpoint=cisrsn Guess=Read IOp(914/49=2) Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, singlets and triplets from stored singlets, the forces of the lowest state

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Singlets,Triplets,Root=2) Checkpoint=cisrsn Guess=Read IOp(914/49=3) Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, singlets and triplets from the stored densities, the second state

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Triplets,Root=2) Checkpoint=cisrsn Guess=Read IOp(914/49=2) Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, triplets from stored singlets and triplets, the second

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Singlets,Triplets,Root=1,MP2) Checkpoint=cisrsn Guess=Read IOp(914/49=2) Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, singlets and triplets from stored triplets, CIS-MP2 of the lowest

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Singlets,Triplets,Root=1) Force Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, singlets and triplets fresh, the forces of the lowest state

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
# HF/6-31G* CIS=(Singlets,Triplets,Root=1,MP2) Units=AU SCF=Converge=10 IOp(914/33=1)

Water 6-31G*, singlets and triplets fresh, CIS-MP2 of the lowest

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

