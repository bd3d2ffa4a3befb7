# Reference of cisfrq_test.cpp (Psi4 1.3.2, run as cisfield.py
# says): the first singlet of CH2NH in 6-31G with the carbon and nitrogen
# 1s orbitals frozen (the geometry of cisfrqm.com), its energy in a
# uniform electric field F at displaced geometries, from Psi4's SCF in the
# field (perturb_h, perturb_with dipole; the density converged to 1e-13,
# since the state's energy moves to first order with the orbitals) and a
# singlet CI-singles matrix over Psi4's MO integrals without the two
# lowest orbitals, diagonalised whole.  Differences at h and 2h combined
# (error of order h^4).  Psi4 adds F times the dipole operator (electrons
# negative, nuclei positive), so that E(F) = E(0) + mu F - alpha F^2 / 2:
#   the polarizability -d2E/dF_k dF_l (F = 1e-3 au),
#   the dipole derivatives d mu_k / dX_i = d2E/dF_k dX_i (F = 1e-3 au,
#   X = 1e-3 bohr); their sum over the atoms is the charge, zero.
import numpy as np
import psi4
from cisfield import polarizability, singlet
from psi4ref import frame, start

start("cisfrqm_psi4.log", "1 GB")
SYM = ["C", "N", "H", "H", "H"]
GEO = np.array([[0.0, 0.0, 0.0], [2.4056213566, 0.0, 0.0], [3.0826387029, 1.8107651461, 0.0],
                [-1.0205464965, 1.7892084754, 0.0], [-1.1726028025, -1.6934535091, 0.0]])
NFC = 2


def energy(geo, field):
    psi4.core.clean()
    text = "".join("%s %.12f %.12f %.12f\n" % (s, x[0], x[1], x[2]) for s, x in zip(SYM, geo))
    mol = psi4.geometry(frame(text, charge=0, mult=1))
    psi4.set_options({"basis": "6-31g", "scf_type": "pk", "e_convergence": 1e-13, "d_convergence": 1e-13,
                      "perturb_h": True, "perturb_with": "dipole", "perturb_dipole": list(field)})
    e, wfn = psi4.energy("scf", molecule=mol, return_wfn=True)
    return e + singlet(wfn, NFC)


def E(dx=None, f=(0.0, 0.0, 0.0)):
    g = GEO.copy()
    if dx is not None:
        g[dx[0] // 3, dx[0] % 3] += dx[1]
    return energy(g, f)


E0 = E()
print("E(CIS) %.10f" % E0, flush=True)


def fld(k, h):
    u = np.zeros(3)
    u[k] = h
    return u


# The polarizability.
polarizability(lambda f: E(f=f), E0, (1e-3, 2e-3))

# The dipole derivatives, d2E/dF_k dX_i.
dd = np.zeros((15, 3))
for i in range(15):
    for k in range(3):
        o = []
        for h in (1e-3, 2e-3):
            s = 0.0
            for sx, sf, sg in ((1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)):
                s += sg * E((i, sx * h), fld(k, sf * h))
            o.append(s / (4 * h**2))
        dd[i, k] = (4 * o[0] - o[1]) / 3
    print("dipole derivatives %2d % .7f % .7f % .7f" % (i, dd[i, 0], dd[i, 1], dd[i, 2]), flush=True)
print("sum over the atoms:", [sum(dd[3 * a + k, k] for a in range(5)) for k in range(3)])
