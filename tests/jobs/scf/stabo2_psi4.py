# Reference of reoptim_test.cpp's O2 singlet (Psi4 1.3.2, run as
# testing/psi4ref.py says): HF/6-31G at 2.2866 bohr, multiplicity 1; the
# RHF, then the UHF from the RHF's orbitals with every instability followed
# (stability_analysis follow) until it is stable, and the lowest
# eigenvalues of its orbital Hessian (the whole matrix A+B over Psi4's UHF
# orbitals and MO integrals; the first is the zero of the rotation about
# the bond).  Psi4's guesses core, gwh and sad with follow_step_scale 0.5
# and 1.0 all end at the same UHF.
#   RHF -149.4612758015
#   UHF -149.5172605482  <S**2> 1.011567  A+B 0.000000000 0.073538284
import numpy as np
import psi4
from psi4ref import frame, start, umatrices

start("stabo2_psi4.log", "2 GB")


mol = psi4.geometry(frame("O 0 0 0\nO 0 0 2.2866\n"))
psi4.set_options({"basis": "6-31g", "scf_type": "pk", "e_convergence": 1e-12, "d_convergence": 1e-10,
                  "reference": "rhf"})
erhf, rwfn = psi4.energy("scf", molecule=mol, return_wfn=True)
psi4.set_options({"reference": "uhf", "guess": "read", "stability_analysis": "follow", "max_attempts": 20})
rwfn.to_file(rwfn.get_scratch_filename(180))
euhf, wfn = psi4.energy("scf", molecule=mol, return_wfn=True)
A, B = umatrices(wfn)
print("o2 RHF %.10f UHF %.10f A+B %s" % (erhf, euhf, " ".join("%.9f" % x for x in np.linalg.eigvalsh(A + B)[:2])))
