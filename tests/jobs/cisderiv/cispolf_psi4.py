# Reference of cispol_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py
# says): the polarizability of ammonia's first singlet in 6-31G with the
# nitrogen 1s orbital frozen (the geometry of cispolf.com), from the
# state's energy in a uniform electric field: Psi4's SCF in the field
# (perturb_h, perturb_with dipole; the density converged to 1e-13, since
# the state's energy moves to first order with the orbitals) and a singlet
# CI-singles matrix over Psi4's MO integrals without the lowest orbital,
# diagonalised whole.  -d2E/dF_k dF_l by central differences at F = 5e-4,
# 1e-3 and 2e-3 au combined (error of order F^6): the diagonal from
# -(E(+F) + E(-F) - 2 E(0))/F^2, the off-diagonal from
# -(E(+,+) - E(+,-) - E(-,+) + E(-,-))/(4 F^2).
import numpy as np
import psi4
from psi4ref import frame, start

start("cispolf_psi4.log", "1 GB")
GEO = "N 0.0 0.0 0.127\nH 0.0 1.771 -0.590\nH 1.5337 -0.8855 -0.590\nH -1.5337 -0.8855 -0.590\n"
NFC = 1


def energy(field):
    psi4.core.clean()
    mol = psi4.geometry(frame(GEO, charge=0, mult=1))
    psi4.set_options({"basis": "6-31g", "scf_type": "pk", "e_convergence": 1e-13, "d_convergence": 1e-13,
                      "perturb_h": True, "perturb_with": "dipole", "perturb_dipole": list(field)})
    e, wfn = psi4.energy("scf", molecule=mol, return_wfn=True)
    mints = psi4.core.MintsHelper(wfn.basisset())
    no = wfn.nalpha()
    C, eps = wfn.Ca().to_array(), wfn.epsilon_a().to_array()
    Co, Cv = C[:, NFC:no], C[:, no:]
    na, nv = no - NFC, Cv.shape[1]
    n = na * nv
    m = psi4.core.Matrix.from_array
    ovov = mints.mo_eri(m(Co), m(Cv), m(Co), m(Cv)).to_array()
    oovv = mints.mo_eri(m(Co), m(Co), m(Cv), m(Cv)).to_array()
    D = np.diag([eps[no + a] - eps[NFC + i] for i in range(na) for a in range(nv)])
    A = D + 2 * ovov.reshape(n, n) - oovv.transpose(0, 2, 1, 3).reshape(n, n)
    w = np.linalg.eigvalsh(A)
    return e + w[0], w[0]


def richardson(d):
    # d at h, 2h and 4h, each d(h) = a + b h^2 + c h^4 + ...: a.
    r = [(4 * d[i] - d[i + 1]) / 3 for i in range(2)]
    return (16 * r[0] - r[1]) / 15


E0, w0 = energy((0.0, 0.0, 0.0))
print("E(CIS) %.10f excitation %.10f" % (E0, w0), flush=True)
pol = np.zeros((3, 3))
for k in range(3):
    def diag(h):
        u = np.zeros(3)
        u[k] = h
        return -(energy(u)[0] + energy(-u)[0] - 2 * E0) / h**2
    d = [diag(h) for h in (5e-4, 1e-3, 2e-3)]
    print("diag %d %.8f %.8f %.8f" % (k, d[0], d[1], d[2]), flush=True)
    pol[k, k] = richardson(d)
    for l in range(k):
        def off(h):
            s = 0.0
            for sk, sl, sg in ((1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)):
                u = np.zeros(3)
                u[k], u[l] = sk * h, sl * h
                s += sg * energy(u)[0]
            return -s / (4 * h**2)
        o = [off(h) for h in (5e-4, 1e-3, 2e-3)]
        print("off %d %d %.8f %.8f %.8f" % (k, l, o[0], o[1], o[2]), flush=True)
        pol[k, l] = pol[l, k] = richardson(o)
print("polarizability xx yx yy zx zy zz: %.6f %.6f %.6f %.6f %.6f %.6f" %
      (pol[0, 0], pol[1, 0], pol[1, 1], pol[2, 0], pol[2, 1], pol[2, 2]))
