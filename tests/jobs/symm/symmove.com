# HF/STO-3G Gradient

Water given nearly C2v: link 101 makes it C2v

0 1
O 0.0 0.0 0.1173
H 0.0 0.7580 -0.4692
H 0.0 -0.7572 -0.4692

--LINK1--
# HF/STO-3G Gradient NoSymm

The same water as given

0 1
O 0.0 0.0 0.1173
H 0.0 0.7580 -0.4692
H 0.0 -0.7572 -0.4692

--LINK1--
# HF/STO-3G Gradient

Water from a Z-matrix: exactly C2v, nothing moved

0 1
O
H 1 0.96
H 1 0.96 2 104.5

