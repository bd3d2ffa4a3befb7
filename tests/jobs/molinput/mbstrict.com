# HF/STO-3G IOp(101/29=204) Links=(101)

Ethane from the model builder, variables checked against the degrees of freedom

0 1
C 2 H H H
C 1 H H H

