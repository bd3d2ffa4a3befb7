# HF/6-31G* SCF=(Conventional,Converge=10) Units=AU

Water RHF, C2v, the file kept in its two buffers, the skeleton on the file

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# HF/6-31G* SCF=(Conventional,Converge=10) Units=AU IOp(502/17=20)

Water RHF, C2v, the file kept in its two buffers, every integral on the file

0 1
O 0.0 0.0 -0.124038860
H 0.0 1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362

--LINK1--
# UHF/6-31G* SCF=(Conventional,Converge=10) IOp(502/19=1) Units=AU

NH2 UHF, C2v, the file read in every cycle, the skeleton on the file

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# UHF/6-31G* SCF=(Conventional,Converge=10) IOp(502/19=1) Units=AU IOp(502/17=20)

NH2 UHF, C2v, the file read in every cycle, every integral on the file

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# ROHF/6-31G* SCF=(Conventional,Converge=10) Units=AU

CH2 triplet ROHF, C2v, the skeleton on the file

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

--LINK1--
# ROHF/6-31G* SCF=(Conventional,Converge=10) Units=AU IOp(502/17=20)

CH2 triplet ROHF, C2v, every integral on the file

0 3
C 0.0 0.0 -0.18855
H 0.0 1.88975 0.56471
H 0.0 -1.88975 0.56471

--LINK1--
# HF/6-31G* Cartesian SCF=(Conventional,Converge=10)

Ammonia RHF, C3v, the skeleton on the file

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# HF/6-31G* Cartesian SCF=(Conventional,Converge=10) IOp(502/17=20)

Ammonia RHF, C3v, every integral on the file

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# HF/6-31G* SCF=(Conventional,Converge=10)

Methane RHF, Td, the skeleton on the file

0 1
C 0.0 0.0 0.0
H 0.629118 0.629118 0.629118
H -0.629118 -0.629118 0.629118
H -0.629118 0.629118 -0.629118
H 0.629118 -0.629118 -0.629118

--LINK1--
# HF/6-31G* SCF=(Conventional,Converge=10) IOp(502/17=20)

Methane RHF, Td, every integral on the file

0 1
C 0.0 0.0 0.0
H 0.629118 0.629118 0.629118
H -0.629118 -0.629118 0.629118
H -0.629118 0.629118 -0.629118
H 0.629118 -0.629118 -0.629118

--LINK1--
# UHF/6-31G* SCF=(Conventional,Converge=10) IOp(502/19=3) Units=AU

NH2 UHF, the Raffenetti forms of the file in memory, the skeleton on the file

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# UHF/6-31G* SCF=(Conventional,Converge=10) IOp(502/19=3) Units=AU IOp(502/17=20)

NH2 UHF, the Raffenetti forms of the file in memory, every integral on the file

0 2
N 0.0 0.0 -0.142235
H 0.0 1.51134 0.987185
H 0.0 -1.51134 0.987185

--LINK1--
# HF/6-31G* Cartesian SCF=(Conventional,Converge=10) IOp(502/19=4)

Ammonia RHF, the square forms of the file in memory, the skeleton on the file

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# HF/6-31G* Cartesian SCF=(Conventional,Converge=10) IOp(502/19=4) IOp(502/17=20)

Ammonia RHF, the square forms of the file in memory, every integral on the file

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# UHF/6-31G* Cartesian SCF=(Conventional,Converge=10)

Ammonia cation UHF, C3v, the skeleton on the file

1 2
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# UHF/6-31G* Cartesian SCF=(Conventional,Converge=10) IOp(502/17=20)

Ammonia cation UHF, C3v, every integral on the file

1 2
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

