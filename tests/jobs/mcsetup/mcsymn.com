# CASSCF(4,4,SetUp)/STO-3G Links=(101,301,302,401,502,405) IOp(405/72=1)

Ammonia (C3v), CAS(4,4) after the SCF: its E orbitals have no irrep of the set-up's table

0 1
N 0.000000 0.000000 0.000000
H 0.935677 0.000000 -0.380275
H -0.467838 0.810320 -0.380275
H -0.467838 -0.810320 -0.380275

