# Reference of cispol_test.cpp (Psi4 1.3.2, run as cisfield.py
# says): the energy of the first CI-singles state of HOF (RHF, a singlet)
# and of the HCO radical (UHF) in 6-31G* in a uniform electric field, from
# Psi4's SCF in the field (perturb_h, perturb_with dipole) and a CI-singles
# matrix over Psi4's MO integrals, diagonalised whole; the polarizability
# -d2E/dF_k dF_l by central differences at F and 2F combined (error of
# order F^4): the diagonal from -(E(+F) + E(-F) - 2 E(0))/F^2, the
# off-diagonal from -(E(+,+) - E(+,-) - E(-,+) + E(-,-))/(4 F^2).  The
# closed shell's energies are checked against Psi4's own CI-singles (detci,
# ex_level 1) in the zero field and one field.  The state's energy moves
# to first order with the orbitals: the SCF converges to 1e-13 in the
# density, else the differences carry errors of 1e-5.
import numpy as np
import psi4
from cisfield import polarizability, singlet
from psi4ref import frame, start

start("cispolx_psi4.log", "1 GB")

MOLS = {
    "hof": ("H 0.0 0.0 0.0\nO 1.8330 0.0 0.0\nF 2.4280 2.5790 0.0\n", 0, 1, "rhf"),
    "hco": ("C 0.0 0.0 0.0\nO 2.2300 0.0 0.0\nH -1.2000 1.7200 0.0\n", 0, 2, "uhf"),
}


def mo(mints, a, b, c, d):
    m = psi4.core.Matrix.from_array
    return mints.mo_eri(m(a), m(b), m(c), m(d)).to_array()


def cis(name, field):
    geo, q, mult, ref = MOLS[name]
    psi4.core.clean()
    mol = psi4.geometry(frame(geo, charge=q, mult=mult))
    psi4.set_options({"basis": "6-31g*", "scf_type": "pk", "reference": ref, "e_convergence": 1e-13,
                      "d_convergence": 1e-13, "puream": False, "perturb_h": True, "perturb_with": "dipole",
                      "perturb_dipole": list(field)})
    e, wfn = psi4.energy("scf", molecule=mol, return_wfn=True)
    mints = psi4.core.MintsHelper(wfn.basisset())
    if ref == "rhf":
        return e, singlet(wfn)
    blocks = []
    for C, eps, no in ((wfn.Ca().to_array(), wfn.epsilon_a().to_array(), wfn.nalpha()),
                       (wfn.Cb().to_array(), wfn.epsilon_b().to_array(), wfn.nbeta())):
        blocks.append((C[:, :no], C[:, no:], eps, no))
    dims = [b[3] * b[1].shape[1] for b in blocks]
    A = np.zeros((sum(dims), sum(dims)))
    off = [0, dims[0]]
    for s, (Co, Cv, eps, no) in enumerate(blocks):
        nv = Cv.shape[1]
        n = no * nv
        D = np.diag([eps[no + a] - eps[i] for i in range(no) for a in range(nv)])
        A[off[s]:off[s] + n, off[s]:off[s] + n] = (D + mo(mints, Co, Cv, Co, Cv).reshape(n, n)
                                                   - mo(mints, Co, Co, Cv, Cv).transpose(0, 2, 1, 3).reshape(n, n))
    Coa, Cva, _, _ = blocks[0]
    Cob, Cvb, _, _ = blocks[1]
    ab = mo(mints, Coa, Cva, Cob, Cvb).reshape(dims[0], dims[1])
    A[:dims[0], dims[0]:] = ab
    A[dims[0]:, :dims[0]] = ab.T
    return e, np.linalg.eigvalsh(A)[0]


def detci(name, field):
    geo, q, mult, ref = MOLS[name]
    psi4.core.clean()
    mol = psi4.geometry(frame(geo, charge=q, mult=mult))
    psi4.set_options({"basis": "6-31g*", "scf_type": "pk", "reference": "rhf", "e_convergence": 1e-13,
                      "d_convergence": 1e-11, "puream": False, "perturb_h": True, "perturb_with": "dipole",
                      "perturb_dipole": list(field), "ex_level": 1, "num_roots": 2, "detci__r_convergence": 1e-7,
                      "detci__e_convergence": 1e-11, "ci_maxiter": 200})
    psi4.energy("detci", molecule=mol)
    return psi4.variable("CI ROOT 1 TOTAL ENERGY")


def energy(name, f):
    e, w = cis(name, f)
    return e + w


for name in ("hof", "hco"):
    e0, w0 = cis(name, (0.0, 0.0, 0.0))
    print("%s E(SCF) %.10f w1 %.10f E(CIS) %.10f" % (name, e0, w0, e0 + w0))
    if name == "hof":
        for f in ((0.0, 0.0, 0.0), (0.002, -0.001, 0.0)):
            print("%s detci %s %.10f mine %.10f" % (name, f, detci(name, f), energy(name, f)))
    polarizability(lambda f: energy(name, f), e0 + w0, (1e-3, 2e-3), name + " ")
