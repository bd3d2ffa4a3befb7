# The set-up shared by the Psi4 scripts that made the tests' reference
# numbers (tests/jobs/*/*_psi4.py, links/*/testdata/*.py): Psi4's memory and
# output file, and a molecule kept in the frame its input gives (no
# symmetry, no reorientation, no shift to the centre of mass), so that
# coordinates, orbitals and integrals compare with ours atom by atom.  Each
# script keeps its own basis, method and convergence options.
#
# Run a script in a scratch directory (it writes its files there), with
# this folder on Python's path:
#   PYTHONPATH=<source>/testing psi4 <source>/tests/jobs/mp2/mp2wat_psi4.py
# (or python3 in place of psi4 where Python imports psi4 itself).
import psi4


def start(output, memory):
    """Psi4 with memory Memory ('2 GB') writing its output to file Output."""
    psi4.set_memory(memory)
    psi4.core.set_output_file(output, False)


def frame(atoms, units='bohr', charge=None, mult=None):
    """The geometry text of the atoms Atoms (one 'symbol x y z' a line) in
    units Units, with a charge and multiplicity line when Charge is given."""
    head = '' if charge is None else '%d %d\n' % (charge, mult)
    return head + 'units %s\nsymmetry c1\nno_reorient\nno_com\n' % units + atoms


def mo(mints, a, b, c, d):
    """The MO integrals (ab|cd) over the orbital blocks a, b, c, d (numpy)."""
    m = psi4.core.Matrix.from_array
    return mints.mo_eri(m(a), m(b), m(c), m(d)).to_array()


def rmatrices(wfn):
    """The whole CI-singles matrices of the singlets, D + 2(ia|jb) - (ij|ab),
    and of the triplets, D - (ij|ab), over the orbitals of the RHF wfn
    (numpy, pairs ia with a fastest)."""
    import numpy as np
    mints = psi4.core.MintsHelper(wfn.basisset())
    n, C, eps = wfn.nalpha(), wfn.Ca().to_array(), wfn.epsilon_a().to_array()
    Co, Cv = C[:, :n], C[:, n:]
    nv = Cv.shape[1]
    m = n * nv
    D = np.diag([eps[n + a] - eps[i] for i in range(n) for a in range(nv)])
    iajb = mo(mints, Co, Cv, Co, Cv).reshape(m, m)
    ijab = mo(mints, Co, Co, Cv, Cv).transpose(0, 2, 1, 3).reshape(m, m)
    return D + 2 * iajb - ijab, D - ijab


def rbmatrices(wfn):
    """The de-excitation blocks B of linear response over the orbitals of
    the RHF wfn (numpy, pairs ia with a fastest), of the singlets,
    2(ia|jb) - (ib|ja), and of the triplets, -(ib|ja): with the A of
    rmatrices, the TDHF energies are the square roots of the eigenvalues
    of (A-B)(A+B)."""
    mints = psi4.core.MintsHelper(wfn.basisset())
    n, C = wfn.nalpha(), wfn.Ca().to_array()
    Co, Cv = C[:, :n], C[:, n:]
    m = n * Cv.shape[1]
    iajb = mo(mints, Co, Cv, Co, Cv)
    ibja = iajb.transpose(0, 3, 2, 1).reshape(m, m)
    return 2 * iajb.reshape(m, m) - ibja, -ibja


def umatrices(wfn):
    """The whole unrestricted matrices A and B of linear response over the
    orbitals of the UHF wfn, alpha excitations first: A same spin
    D + (ia|jb) - (ij|ab), opposite spin (ia|jb); B same spin
    (ia|jb) - (ib|ja), opposite spin (ia|jb).  A is the CI-singles matrix,
    A+B the orbital Hessian of the stability analysis."""
    import numpy as np
    mints = psi4.core.MintsHelper(wfn.basisset())
    blk = []
    for C, eps, n in ((wfn.Ca().to_array(), wfn.epsilon_a().to_array(), wfn.nalpha()),
                      (wfn.Cb().to_array(), wfn.epsilon_b().to_array(), wfn.nbeta())):
        blk.append((C[:, :n], C[:, n:], eps, n))
    size = [b[3] * b[1].shape[1] for b in blk]
    A = np.zeros((sum(size), sum(size)))
    B = np.zeros_like(A)
    off = [0, size[0]]
    for s, (Co, Cv, eps, n) in enumerate(blk):
        nv = Cv.shape[1]
        A[off[s]:off[s] + size[s], off[s]:off[s] + size[s]] = np.diag(
            [eps[n + a] - eps[i] for i in range(n) for a in range(nv)]) - mo(
                mints, Co, Co, Cv, Cv).transpose(0, 2, 1, 3).reshape(size[s], size[s])
        B[off[s]:off[s] + size[s], off[s]:off[s] + size[s]] -= mo(mints, Co, Cv, Co, Cv).transpose(
            0, 3, 2, 1).reshape(size[s], size[s])
        for t, (Co2, Cv2, _, _) in enumerate(blk):
            iajb = mo(mints, Co, Cv, Co2, Cv2).reshape(size[s], size[t])
            A[off[s]:off[s] + size[s], off[t]:off[t] + size[t]] += iajb
            B[off[s]:off[s] + size[s], off[t]:off[t] + size[t]] += iajb
    return A, B
