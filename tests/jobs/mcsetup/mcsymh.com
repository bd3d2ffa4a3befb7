# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=0)

HNO (Cs), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=0)

0 1
N
O 1 1.21
H 1 1.06 2 108.6

--LINK1--
# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=1)

HNO (Cs), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=1)

0 1
N
O 1 1.21
H 1 1.06 2 108.6

--LINK1--
# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=2)

HNO (Cs), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=2)

0 1
N
O 1 1.21
H 1 1.06 2 108.6

