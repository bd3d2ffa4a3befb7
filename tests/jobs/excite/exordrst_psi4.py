# Reference of exciterst_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py
# says): the lowest ten TDHF singlets and triplets of carbon monoxide
# HF/6-31G (C-O 1.128 Angstrom, exordrst.com), from the whole matrices
# A and B built of Psi4's SCF orbitals and MO integrals (singlets
# A = D + 2(ia|jb) - (ij|ab), B = 2(ia|jb) - (ib|ja); triplets
# A = D - (ij|ab), B = -(ib|ja)): omega the square roots of the
# eigenvalues of (A-B)(A+B).
import numpy as np
import psi4
from psi4ref import frame, rbmatrices, rmatrices, start

start("exordrst_psi4.log", "2 GB")
psi4.set_options({"basis": "6-31g", "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10})
e, wfn = psi4.energy("scf", molecule=psi4.geometry(frame("""C 0.0 0.0 0.0
O 0.0 0.0 1.128
""", units="angstrom")), return_wfn=True)
print("E(SCF) %.10f" % e)
for kind, A, B in zip(("singlets", "triplets"), rmatrices(wfn), rbmatrices(wfn)):
    w = np.sort(np.sqrt(np.linalg.eigvals((A - B) @ (A + B)).real))
    print("%s: %s" % (kind, ", ".join("%.10f" % x for x in w[:10])))
