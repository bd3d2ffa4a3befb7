# HF/6-31G** SCF=(Conventional,Converge=10)

Ammonia RHF, C3v, Cartesian d, the skeleton on the file, the integrals kept in memory

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# HF/6-31G** SCF=(Conventional,Converge=10) IOp(502/17=20)

Ammonia RHF, C3v, Cartesian d, every integral on the file, the integrals kept in memory

0 1
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# UHF/6-31G** SCF=(Conventional,Converge=10)

Ammonia cation UHF, C3v, Cartesian d, the skeleton on the file, the integrals kept in memory

1 2
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# UHF/6-31G** SCF=(Conventional,Converge=10) IOp(502/17=20)

Ammonia cation UHF, C3v, Cartesian d, every integral on the file, the integrals kept in memory

1 2
N 0.0 0.0 0.1
H 0.0 0.94 -0.27
H 0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27

--LINK1--
# HF/6-31G* SCF=(Conventional,Converge=10)

Formaldehyde RHF, C2v, Cartesian d, the skeleton on the file, the integrals kept in memory

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.205
H 0.0 0.943 -0.587
H 0.0 -0.943 -0.587

--LINK1--
# HF/6-31G* SCF=(Conventional,Converge=10) IOp(502/17=20)

Formaldehyde RHF, C2v, Cartesian d, every integral on the file, the integrals kept in memory

0 1
C 0.0 0.0 0.0
O 0.0 0.0 1.205
H 0.0 0.943 -0.587
H 0.0 -0.943 -0.587

--LINK1--
# HF/6-31G SCF=(Conventional,Converge=10)

Benzene RHF, D6h, the skeleton on the file, the integrals kept in memory

0 1
C     1.390000     0.000000     0.000000
C     0.695000     1.203775     0.000000
C    -0.695000     1.203775     0.000000
C    -1.390000     0.000000     0.000000
C    -0.695000    -1.203775     0.000000
C     0.695000    -1.203775     0.000000
H     2.470000     0.000000     0.000000
H     1.235000     2.139083     0.000000
H    -1.235000     2.139083     0.000000
H    -2.470000     0.000000     0.000000
H    -1.235000    -2.139083     0.000000
H     1.235000    -2.139083     0.000000

--LINK1--
# HF/6-31G SCF=(Conventional,Converge=10) IOp(502/17=20)

Benzene RHF, D6h, every integral on the file, the integrals kept in memory

0 1
C     1.390000     0.000000     0.000000
C     0.695000     1.203775     0.000000
C    -0.695000     1.203775     0.000000
C    -1.390000     0.000000     0.000000
C    -0.695000    -1.203775     0.000000
C     0.695000    -1.203775     0.000000
H     2.470000     0.000000     0.000000
H     1.235000     2.139083     0.000000
H    -1.235000     2.139083     0.000000
H    -2.470000     0.000000     0.000000
H    -1.235000    -2.139083     0.000000
H     1.235000    -2.139083     0.000000

