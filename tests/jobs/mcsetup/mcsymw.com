# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=0)

Water (C2v), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=0)

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=1)

Water (C2v), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=1)

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=2)

Water (C2v), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=2)

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=3)

Water (C2v), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=3)

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=4)

Water (C2v), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=4)

0 1
O
H 1 0.96
H 1 0.96 2 104.5

--LINK1--
# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=31)

Water (C2v), CAS(4,4) after the SCF, the configurations of the kept irreps, IOp(405/72=31)

0 1
O
H 1 0.96
H 1 0.96 2 104.5

