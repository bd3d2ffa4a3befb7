# Reference of cispol_test.cpp (Psi4 1.3.2, run as cisfield.py says): the
# polarizability of ammonia's first singlet in 6-31G with the nitrogen 1s
# orbital frozen, and then with all electrons (the geometry of cispolf.com
# and cispola.com, its hydrogens 3e-5 bohr from C3v), from the state's
# energy in a uniform electric field: Psi4's SCF in the field (perturb_h,
# perturb_with dipole; the density converged to 1e-13, since the state's
# energy moves to first order with the orbitals) and the singlet
# CI-singles matrix over Psi4's MO integrals without the lowest orbital
# (with it for all electrons), diagonalised whole; central differences at F = 5e-4, 1e-3 and 2e-3 au
# combined (error of order F^6).
import psi4
from cisfield import polarizability, singlet
from psi4ref import frame, start

start("cispolf_psi4.log", "1 GB")
GEO = "N 0.0 0.0 0.127\nH 0.0 1.771 -0.590\nH 1.5337 -0.8855 -0.590\nH -1.5337 -0.8855 -0.590\n"


def energy(field, nfc=1):
    psi4.core.clean()
    mol = psi4.geometry(frame(GEO, charge=0, mult=1))
    psi4.set_options({"basis": "6-31g", "scf_type": "pk", "e_convergence": 1e-13, "d_convergence": 1e-13,
                      "perturb_h": True, "perturb_with": "dipole", "perturb_dipole": list(field)})
    e, wfn = psi4.energy("scf", molecule=mol, return_wfn=True)
    return e + singlet(wfn, nfc)


E0 = energy((0.0, 0.0, 0.0))
print("E(CIS) %.10f" % E0, flush=True)
polarizability(energy, E0, (5e-4, 1e-3, 2e-3))

# All electrons: the Richardson levels agree to 5e-7 (at 2.5e-4 au the
# energies' 1e-13 makes the differences noisy, 1e-6).
E0 = energy((0.0, 0.0, 0.0), 0)
print("E(CIS), all electrons %.10f" % E0, flush=True)
polarizability(lambda f: energy(f, 0), E0, (5e-4, 1e-3, 2e-3), "all electrons: ")
