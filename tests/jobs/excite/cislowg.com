# UHF/cc-pVDZ CIS=(Roots=4,Root=3) Force Units=AU SCF=Converge=10 IOp(914/33=1)

NH2 doublet cc-pVDZ, the forces of the third of four states

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

--LINK1--
# UHF/cc-pVDZ CIS=(Roots=3,Root=3) Force Units=AU SCF=Converge=10 IOp(914/33=1)

NH2 doublet cc-pVDZ, the forces of the third of three states

0 2
N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903

