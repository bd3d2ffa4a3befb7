# Reference of exmany_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py
# says): the lowest sixteen CI-singles singlets and triplets of
# formaldehyde HF/6-31G (the geometry of bothh2co.com), from the whole
# singles matrix built of Psi4's SCF orbitals and MO integrals (singlets
# D + 2(ia|jb) - (ij|ab), triplets D - (ij|ab)), diagonalised whole: the
# exact eigenvalues (hartree) that a Ritz value of exact products never
# falls below.
import numpy as np
import psi4
from psi4ref import frame, rmatrices, start

start("exmany_psi4.log", "2 GB")
psi4.set_options({"basis": "6-31g", "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10})
e, wfn = psi4.energy("scf", molecule=psi4.geometry(frame("""C 0.0 0.0 -0.5293920
O 0.0 0.0  0.6758180
H 0.0 0.9374040 -1.1092810
H 0.0 -0.9374040 -1.1092810
""", units="angstrom")), return_wfn=True)
print("E(SCF) %.10f" % e)
for kind, A in zip(("singlets", "triplets"), rmatrices(wfn)):
    w = np.linalg.eigvalsh(A)
    print("%s: %s" % (kind, ", ".join("%.10f" % x for x in w[:16])))
