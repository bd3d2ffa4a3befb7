# Reference of uhfsing_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py
# says): unrestricted wavefunctions of multiplicity 1 and every state of
# their whole unrestricted singles matrix (same spin D + (ia|jb) - (ij|ab),
# opposite spin (ia|jb)), diagonalised whole; with B (same spin
# (ia|jb) - (ib|ja), opposite spin (ia|jb)) the lowest eigenvalues of the
# stability matrix A+B and the TDHF energies, sqrt of the eigenvalues of
# (A-B)(A+B).
#   HNO, UHF/6-31G: the UHF is the RHF, which has an instability towards
#   a UHF of lower energy (Psi4's UHF from its closed-shell guess stays on
#   the RHF).
#     E -129.7127525422  CIS 0.010435582 0.059898367 0.127963338 0.214226091
#     A+B -0.068221516 -0.024608548 0.077779933
#   HF at 3.6 bohr, UHF/6-31G* (Cartesian d): the broken-symmetry UHF that
#   the RHF's instability followed leads to.
#     E -99.8667776336  CIS 0.023697347 0.023697347 0.325364849 0.526035088
#     TDHF 0.020247099 0.020247099 0.323498719 0.525152213
#     A+B 0.016210321 0.016210321 0.314654191
import numpy as np
import psi4
from psi4ref import frame, start, umatrices

start("uhfsing_psi4.log", "2 GB")
EV = 27.211386245988  # hartree in eV (CODATA 2018); the printed hartree values are what the tests use


def report(name, e, wfn, n):
    A, B = umatrices(wfn)
    w = np.linalg.eigvalsh(A)
    st = np.linalg.eigvalsh(A + B)
    rpa = np.sort(np.sqrt(np.linalg.eigvals((A - B) @ (A + B)).real.astype(complex)).real)
    print("%s E(UHF) %.10f" % (name, e))
    print("  CIS (hartree): %s" % " ".join("%.9f" % x for x in w[:n]))
    print("  CIS (eV):      %s" % " ".join("%.4f" % (x * EV) for x in w[:n]))
    print("  TDHF (hartree): %s" % " ".join("%.9f" % x for x in rpa[:n]))
    print("  A+B (hartree): %s" % " ".join("%.9f" % x for x in st[:n]))


opts = {"scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10, "puream": False}

# HNO: a closed shell whose UHF is its RHF.
psi4.core.clean()
psi4.set_options(dict(opts, basis="6-31g", reference="uhf"))
e, wfn = psi4.energy("scf", molecule=psi4.geometry(frame("H 0 0 0\nN 1.96 0.30 0\nO 2.40 2.55 0\n")),
                     return_wfn=True)
report("hno", e, wfn, 6)

# HF at 3.6 bohr: the UHF the RHF's instability leads to.
psi4.core.clean()
psi4.set_options(dict(opts, basis="6-31g*", reference="uhf", stability_analysis="follow", max_attempts=10))
e, wfn = psi4.energy("scf", molecule=psi4.geometry(frame("H 0 0 0\nF 0 0 3.6\n")), return_wfn=True)
report("hf36", e, wfn, 6)
