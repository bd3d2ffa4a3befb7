# Reference of cislow_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py
# says): every CI-singles state of the molecules of cislow*.com, from the
# whole singles matrix built of Psi4's SCF orbitals and MO integrals
# (restricted: the singlets D + 2(ia|jb) - (ij|ab) and the triplets
# D - (ij|ab); unrestricted: the spin-conserving block, same spin
# D + (ia|jb) - (ij|ab), opposite spin (ia|jb)), diagonalised whole.  The
# lowest excitation energies (hartree) of each are printed, and the
# gradient of the third state's total energy of NH2 (cc-pVDZ) by central
# differences (1e-3 bohr) of E(SCF) + w3 in the coordinates that move.
import numpy as np
import psi4
from psi4ref import frame, rmatrices, start

start("cislow_psi4.log", "2 GB")
Mol = {
    "h2co": (frame("""C 0 0 -1.0004398
O 0 0 1.2771102
H 0 1.7714535 -2.0962418
H 0 -1.7714535 -2.0962418
"""), 0, 1),
    "c2h4": (frame("""C 0.0 0.0 0.669500
C 0.0 0.0 -0.669500
H 0.0 0.928926 1.232077
H 0.0 -0.928926 1.232077
H 0.0 0.928926 -1.232077
H 0.0 -0.928926 -1.232077
""", units="angstrom"), 0, 1),
    "nh2": (frame("""N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903
""", charge=0, mult=2), 0, 2),
    "ph2": (frame("""P 0 0 0
H 0 1.9270201074 -1.8674123984
H 0 -1.9270201074 -1.8674123984
""", charge=0, mult=2), 0, 2),
}


def mo(mints, a, b, c, d):
    m = psi4.core.Matrix.from_array
    return mints.mo_eri(m(a), m(b), m(c), m(d)).to_array()


def states(name, basis, nprint, geo=None, quiet=False):
    geo0, _, mult = Mol[name]
    geo = geo or geo0
    psi4.core.clean()
    psi4.set_options({"basis": basis, "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10,
                      "reference": "rhf" if mult == 1 else "uhf"})
    e, wfn = psi4.energy("scf", molecule=psi4.geometry(geo), return_wfn=True)
    mints = psi4.core.MintsHelper(wfn.basisset())
    out = "%s %s E(SCF) %.10f\n" % (name, basis, e)
    if mult == 1:
        for kind, A in zip(("singlets", "triplets"), rmatrices(wfn)):
            w = np.linalg.eigvalsh(A)
            out += "  %s: %s\n" % (kind, " ".join("%.9f" % x for x in w[:nprint]))
    else:
        blk = []
        for C, eps, n in ((wfn.Ca().to_array(), wfn.epsilon_a().to_array(), wfn.nalpha()),
                          (wfn.Cb().to_array(), wfn.epsilon_b().to_array(), wfn.nbeta())):
            blk.append((C[:, :n], C[:, n:], eps, n))
        size = [b[3] * b[1].shape[1] for b in blk]
        A = np.zeros((sum(size), sum(size)))
        off = [0, size[0]]
        for s, (Co, Cv, eps, n) in enumerate(blk):
            nv = Cv.shape[1]
            A[off[s]:off[s] + size[s], off[s]:off[s] + size[s]] = np.diag(
                [eps[n + a] - eps[i] for i in range(n) for a in range(nv)]) - mo(
                    mints, Co, Co, Cv, Cv).transpose(0, 2, 1, 3).reshape(size[s], size[s])
            for t, (Co2, Cv2, _, _) in enumerate(blk):
                A[off[s]:off[s] + size[s], off[t]:off[t] + size[t]] += mo(mints, Co, Cv, Co2, Cv2).reshape(
                    size[s], size[t])
        w = np.linalg.eigvalsh(A)
        out += "  states: %s\n" % " ".join("%.9f" % x for x in w[:nprint])
    if not quiet:
        print(out, end="")
    return e, w


def nh2(dn, dh):
    """NH2 with N moved by dn and the first H by dh (bohr, x y z)."""
    at = [("N", [0.0, 0.0, 0.2829]), ("H", [0.0, 1.5266, -0.9903]), ("H", [0.0, -1.5266, -0.9903])]
    for k, d in ((0, dn), (1, dh)):
        at[k] = (at[k][0], [a + b for a, b in zip(at[k][1], d)])
    return frame("".join("%s %.10f %.10f %.10f\n" % (s, *c) for s, c in at), charge=0, mult=2)


def grad3():
    h = 1e-3
    out = "nh2 cc-pvdz state 3 gradient:"
    for what, k in (("N z", 0), ("H1 y", 1), ("H1 z", 1)):
        ax = 2 if what.endswith("z") else 1
        e = []
        for sgn in (1, -1):
            d = [0.0, 0.0, 0.0]
            d[ax] = sgn * h
            es, w = states("nh2", "cc-pvdz", 0, nh2(d if k == 0 else [0, 0, 0], d if k == 1 else [0, 0, 0]), True)
            e.append(es + w[2])
        out += " %s % .9f" % (what, (e[0] - e[1]) / (2 * h))
    print(out)


states("h2co", "6-31g*", 6)
states("c2h4", "6-31g*", 8)
states("nh2", "6-31g*", 8)
states("nh2", "cc-pvdz", 6)
states("ph2", "6-31g*", 4)
grad3()
