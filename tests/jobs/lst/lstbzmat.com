# LST=(Scan,MaxSteps=1) Units=AU Links=(101,9107,107) IOp(9107/1=1800000,9107/2=2000000)

reactant: water with bonds of 1.8 and 2.2 bohr

0 1
O  0.0 0.0 0.0
H  0.0 0.0 1.8
H  2.1 0.0 -0.66

product: symmetric water, one variable for both bonds

0 1
O
H 1 roh
H 1 roh 2 a
Variables:
roh 2.0
a 104.5

