# Reference of exmany_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py
# says): the lowest twenty CI-singles singlets and triplets of acetylene
# HF/6-31G* (Cartesian d) and cyanogen HF/6-31G (the geometries of
# exdegcis.com), from the whole singles matrix built of Psi4's SCF orbitals
# and MO integrals, diagonalised whole.  Each molecule has singlets and
# triplets of one energy (their Sigma-minus pairs: cyanogen 0.1894511 and
# 0.2695755 hartree).
import numpy as np
import psi4
from psi4ref import frame, rmatrices, start

start("exdegcis_psi4.log", "2 GB")
for name, basis, atoms in (("acetylene", "6-31g*", """C 0.0 0.0 0.6013
C 0.0 0.0 -0.6013
H 0.0 0.0 1.6638
H 0.0 0.0 -1.6638
"""), ("NCCN", "6-31g", """N 0.0 0.0 1.8805
N 0.0 0.0 -1.8805
C 0.0 0.0 0.6925
C 0.0 0.0 -0.6925
""")):
    psi4.core.clean()
    psi4.set_options({"basis": basis, "puream": False, "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10})
    e, wfn = psi4.energy("scf", molecule=psi4.geometry(frame(atoms, units="angstrom")), return_wfn=True)
    print("%s E(SCF) %.10f" % (name, e))
    for kind, A in zip(("singlets", "triplets"), rmatrices(wfn)):
        w = np.linalg.eigvalsh(A)
        print("%s %s: %s" % (name, kind, ", ".join("%.10f" % x for x in w[:20])))
