# The pieces the Psi4 reference scripts of this folder share (run them as
# testing/psi4ref.py says, with this folder on Python's path too): the
# lowest singlet CI-singles excitation energy of a closed shell over Psi4's
# MO integrals, and the polarizability -d2E/dF_k dF_l of a state from its
# energies in a uniform field by central differences at several fields
# combined.
import numpy as np
import psi4


def singlet(wfn, nfc=0):
    """The lowest singlet CI-singles excitation energy over the orbitals of
    the RHF wavefunction Wfn without its Nfc lowest ones, from the whole
    matrix diagonalised."""
    mints = psi4.core.MintsHelper(wfn.basisset())
    no = wfn.nalpha()
    C, eps = wfn.Ca().to_array(), wfn.epsilon_a().to_array()
    Co, Cv = C[:, nfc:no], C[:, no:]
    na, nv = no - nfc, Cv.shape[1]
    n = na * nv
    m = psi4.core.Matrix.from_array
    ovov = mints.mo_eri(m(Co), m(Cv), m(Co), m(Cv)).to_array()
    oovv = mints.mo_eri(m(Co), m(Co), m(Cv), m(Cv)).to_array()
    D = np.diag([eps[no + a] - eps[nfc + i] for i in range(na) for a in range(nv)])
    A = D + 2 * ovov.reshape(n, n) - oovv.transpose(0, 2, 1, 3).reshape(n, n)
    return np.linalg.eigvalsh(A)[0]


def richardson(d):
    """d at fields h, 2h, 4h, ... with d(h) = a + b h^2 + c h^4 + ...: a."""
    d, p = list(d), 4.0
    while len(d) > 1:
        d = [(p * d[i] - d[i + 1]) / (p - 1) for i in range(len(d) - 1)]
        p *= 4
    return d[0]


def polarizability(energy, e0, steps, tag=""):
    """-d2E/dF_k dF_l of the state whose energy in the field F is
    Energy(F) (E0 in none), at the fields Steps (h, 2h, ...) combined: the
    diagonal from -(E(+F) + E(-F) - 2 E(0))/F^2, the off-diagonal from
    -(E(+,+) - E(+,-) - E(-,+) + E(-,-))/(4 F^2).  Prints each difference."""
    pol = np.zeros((3, 3))
    for k in range(3):
        def diag(h):
            u = np.zeros(3)
            u[k] = h
            return -(energy(u) + energy(-u) - 2 * e0) / h**2
        d = [diag(h) for h in steps]
        print("%sdiag %d %s" % (tag, k, " ".join("%.8f" % x for x in d)), flush=True)
        pol[k, k] = richardson(d)
        for l in range(k):
            def off(h):
                s = 0.0
                for sk, sl, sg in ((1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)):
                    u = np.zeros(3)
                    u[k], u[l] = sk * h, sl * h
                    s += sg * energy(u)
                return -s / (4 * h**2)
            o = [off(h) for h in steps]
            print("%soff %d %d %s" % (tag, k, l, " ".join("%.8f" % x for x in o)), flush=True)
            pol[k, l] = pol[l, k] = richardson(o)
    print("%spolarizability xx yx yy zx zy zz: %.7f %.7f %.7f %.7f %.7f %.7f" %
          (tag, pol[0, 0], pol[1, 0], pol[1, 1], pol[2, 0], pol[2, 1], pol[2, 2]), flush=True)
    return pol
