# HF/STO-3G Stability=Correct Units=AU SCF=Converge=10 Checkpoint=i2ska

H2 at 4.0 bohr, the RHF's instability corrected

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

--LINK1--
# HF/STO-3G Stability=Correct Units=AU SCF=Converge=10 Checkpoint=i2skb

H2 at 4.0 bohr, the RHF's instability corrected

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

--LINK1--
# UHF/STO-3G SCF=(Conventional,Converge=10) Units=AU Checkpoint=i2ska Guess=Read

H2 from the broken-symmetry orbitals, the skeleton on the file

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

--LINK1--
# UHF/STO-3G SCF=(Conventional,Converge=10) Units=AU Checkpoint=i2skb Guess=Read IOp(502/17=20)

H2 from the broken-symmetry orbitals, every integral on the file

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

--LINK1--
# HF/STO-3G SCF=Conventional MP2 Units=AU

Water MP2: link 901 reads the file, which holds every integral

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G SCF=Conventional CIS=(Roots=1) Units=AU

Water CIS: link 914 reads the file, which holds every integral

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/STO-3G SCF=Direct CIS=(Roots=1) Units=AU

Water CIS, direct

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

