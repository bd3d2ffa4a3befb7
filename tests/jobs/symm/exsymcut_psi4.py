# Reference of exsym_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py says):
# the lowest CI-singles and TDHF states of s-triazine HF/STO-3G (the
# geometry of exsymcut.com), from the whole matrices built of Psi4's SCF
# orbitals and MO integrals (CIS: the singlets' A = D + 2(ia|jb) - (ij|ab),
# the triplets' A = D - (ij|ab); TDHF: omega the signed square roots of
# the eigenvalues of (A-B)(A+B), B = 2(ia|jb) - (ib|ja) and -(ib|ja), the
# triplets' lowest negative, an instability), each degenerate level
# printed with the number of its states.
import numpy as np
import psi4
from psi4ref import frame, rbmatrices, rmatrices, start

start("exsymcut_psi4.log", "2 GB")
psi4.set_options({"basis": "sto-3g", "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10})
e, wfn = psi4.energy("scf", molecule=psi4.geometry(frame("""N 1.375 0.0 0.0
N -0.6875 1.190785 0.0
N -0.6875 -1.190785 0.0
C 0.6875 1.190785 0.0
C -1.375 0.0 0.0
C 0.6875 -1.190785 0.0
H 1.2275 2.126092 0.0
H -2.455 0.0 0.0
H 1.2275 -2.126092 0.0
""", units="angstrom")), return_wfn=True)
print("E(SCF) %.10f" % e)


def levels(w, count):
    """The first Count levels of the sorted values W: value and degeneracy."""
    out = []
    for x in w:
        if out and abs(x - out[-1][0]) < 1e-7:
            out[-1][1] += 1
        elif len(out) < count:
            out.append([x, 1])
        else:
            break
    return ", ".join("%.10f (%d)" % (x, d) for x, d in out)


for kind, A, B in zip(("singlets", "triplets"), rmatrices(wfn), rbmatrices(wfn)):
    print("CIS %s: %s" % (kind, levels(np.linalg.eigvalsh(A), 8)))
    print("TDHF %s: %s" % (kind, levels(np.sort([np.sign(x) * np.sqrt(abs(x)) for x in np.linalg.eigvals((A - B) @ (A + B)).real]), 8)))
