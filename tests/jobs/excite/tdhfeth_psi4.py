# Reference of exstates_test.cpp (Psi4 1.3.2, run as testing/psi4ref.py
# says): the TDHF (RPA) triplets of ethylene RHF/STO-3G (the geometry of
# tdhfeth.com) from Psi4's SCF orbitals and MO integrals: A-B and A+B of
# the triplets, w^2 the eigenvalues of (A-B)^1/2 (A+B) (A-B)^1/2, printed
# with the signed roots sign(w^2) sqrt|w^2|.
import numpy as np
import psi4
from psi4ref import frame, start

start("tdhfeth_psi4.log", "500 MB")
mol = psi4.geometry(frame("""C 0.0 0.0 0.669500
C 0.0 0.0 -0.669500
H 0.0 0.928926 1.232077
H 0.0 -0.928926 1.232077
H 0.0 0.928926 -1.232077
H 0.0 -0.928926 -1.232077
""", units="angstrom"))
psi4.set_options({"basis": "sto-3g", "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10})
e, wfn = psi4.energy("scf", return_wfn=True)
mints = psi4.core.MintsHelper(wfn.basisset())
nocc = wfn.nalpha()
C = wfn.Ca().to_array()
eps = wfn.epsilon_a().to_array()
Co, Cv = C[:, :nocc], C[:, nocc:]
nv = Cv.shape[1]
ovov = mints.mo_eri(psi4.core.Matrix.from_array(Co), psi4.core.Matrix.from_array(Cv),
                    psi4.core.Matrix.from_array(Co), psi4.core.Matrix.from_array(Cv)).to_array()
oovv = mints.mo_eri(psi4.core.Matrix.from_array(Co), psi4.core.Matrix.from_array(Co),
                    psi4.core.Matrix.from_array(Cv), psi4.core.Matrix.from_array(Cv)).to_array()
n = nocc * nv
D = np.diag([eps[nocc + a] - eps[i] for i in range(nocc) for a in range(nv)])
ijab = oovv.transpose(0, 2, 1, 3).reshape(n, n)   # (ij|ab) at (ia, jb)
ibja = ovov.transpose(0, 3, 2, 1).reshape(n, n)   # (ib|ja) at (ia, jb)
AmB = D - ijab + ibja
ApB = D - ijab - ibja
q, U = np.linalg.eigh(AmB)
R = U @ np.diag(np.sqrt(q)) @ U.T
w2 = np.linalg.eigvalsh(R @ ApB @ R)
print("E(SCF) %.10f" % e)
for k, x in enumerate(w2[:6]):
    print("root %d w2 % .12f signed w % .10f" % (k + 1, x, np.copysign(np.sqrt(abs(x)), x)))
