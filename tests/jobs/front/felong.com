# HF/STO-3G    SCF=(MaxIter=64,Converge=8)    Units=(Ang,Deg)    Guess=Core    NoSymm    Memory=16MB    Links=(101,301,302,401,502)

Water, a route line of more than 120 characters

0 1
O
H 1 0.96
H 1 0.96 2 104.5

