# HF/STO-3G Frobnicate Links=(9001)

Title

0 1
H
