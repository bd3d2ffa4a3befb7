# Reference of cispol_test.cpp's excited-state dipole (Psi4 1.3.2, run as
# cisfield.py says): the relaxed dipole of water's first CI-singles singlet
# in 6-31G* (cispolw.com's geometry), from the state's total energy in a
# uniform field (Psi4's SCF in the field plus the lowest singlet excitation
# energy over its MO integrals), central differences at F, 2F and 4F
# combined (Richardson).  Psi4's field term is +F.mu (its ground-state
# energy gives dE/dF = the SCF dipole, -0.87829 here, scfpolw.com's), so
# mu_k = +dE/dF_k.
import numpy as np
import psi4
from cisfield import richardson, singlet
from psi4ref import frame, start

start("cisdip_psi4.log", "1 GB")
GEO = "O 0.0 0.0 0.222593\nH 0.0 1.427624 -0.890370\nH 0.0 -1.427624 -0.890370\n"


def energy(field):
    psi4.core.clean()
    mol = psi4.geometry(frame(GEO, charge=0, mult=1))
    psi4.set_options({"basis": "6-31g*", "scf_type": "pk", "reference": "rhf", "e_convergence": 1e-13,
                      "d_convergence": 1e-13, "puream": False, "perturb_h": True, "perturb_with": "dipole",
                      "perturb_dipole": list(field)})
    e, wfn = psi4.energy("scf", molecule=mol, return_wfn=True)
    return e + singlet(wfn)


mu = []
for k in range(3):
    d = []
    for h in (1e-3, 2e-3, 4e-3):
        u = np.zeros(3)
        u[k] = h
        d.append((energy(u) - energy(-u)) / (2 * h))
    print("component %d %s" % (k, " ".join("%.10f" % x for x in d)), flush=True)
    mu.append(richardson(d))
print("dipole x y z: %.9f %.9f %.9f" % tuple(mu), flush=True)
