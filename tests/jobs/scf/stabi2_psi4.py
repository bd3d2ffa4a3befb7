# Reference of reoptim_test.cpp's I2 (Psi4 1.3.2, run as testing/psi4ref.py
# says): HF/def2-SVP (with its ECP) at 9.0 bohr, multiplicity 1; the RHF,
# then the UHF from the RHF's orbitals with every instability followed
# (stability_analysis follow, second-order convergence so that each SCF
# converges), and the lowest eigenvalues of the final UHF's orbital Hessian
# (the whole matrix A+B over Psi4's orbitals and MO integrals; the first
# is the zero of the rotation about the bond).  Psi4 rotates by 0.5 pi/2
# along the instability (UHF -593.298558956, eigenvalue -0.001925), lands
# in the same minimum from 0.5 and rotates by 0.7 pi/2 (-593.299502157,
# eigenvalue -0.000202), then by 0.9 pi/2 to the stable UHF.
#   RHF -593.1757076717
#   UHF -593.2996040130  A+B 0.000000000 0.000201732 0.000914444
import numpy as np
import psi4
from psi4ref import frame, start, umatrices

start("stabi2_psi4.log", "2 GB")
mol = psi4.geometry(frame("I 0 0 0\nI 0 0 9.0\n"))
psi4.set_options({"basis": "def2-svp", "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10,
                  "reference": "rhf"})
erhf, rwfn = psi4.energy("scf", molecule=mol, return_wfn=True)
psi4.set_options({"reference": "uhf", "guess": "read", "stability_analysis": "follow", "max_attempts": 20,
                  "maxiter": 300, "soscf": True, "soscf_max_iter": 20})
rwfn.to_file(rwfn.get_scratch_filename(180))
euhf, wfn = psi4.energy("scf", molecule=mol, return_wfn=True)
A, B = umatrices(wfn)
print("i2 RHF %.10f UHF %.10f A+B %s" % (erhf, euhf, " ".join("%.9f" % x for x in np.linalg.eigvalsh(A + B)[:3])))
