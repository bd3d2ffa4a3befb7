# Psi4 1.3.2 references of the SCF polarizability (scfpol_test.cpp): the
# SCF in a uniform field (perturb_h, perturb_with dipole), its electronic
# dipole tr(D mu) from the density and the dipole integrals at +L and -L
# along each axis, central differences at L = 2e-3 and 1e-3 au combined
# (Richardson: the L**2 term removed).  Psi4's dipole integrals carry the
# electron's charge (mu = -r), so its term L.mu is the field F = -L of
# h + F.r, and alpha_kl = d mu_k / dF_l = -d mu_k / dL_l.  6-31G* with Cartesian d functions, scf_type pk,
# the geometries in bohr as the inputs give them.  Run as
# testing/psi4ref.py says, with the psi4 command.
import numpy as np, psi4
from psi4ref import frame, start
start('scfpol.out', '1 GB')
psi4.set_options({'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'e_convergence': 1e-12,
                  'd_convergence': 1e-11, 'guess': 'core'})
MOLS = [('scfpolw', 'rhf', 0, 1, """O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370
"""), ('scfpolh', 'rhf', 0, 1, """H 0.0    0.0    0.0
O 1.8330 0.0    0.0
F 2.4280 2.5790 0.0
"""), ('scfpoln', 'uhf', 0, 2, """N 0.0  0.0     0.2829
H 0.0  1.5266 -0.9903
H 0.0 -1.5266 -0.9903
""")]


def dipole(mol, ref, f):
    psi4.core.clean()
    psi4.set_options({'reference': ref, 'perturb_h': bool(np.any(f)), 'perturb_with': 'dipole',
                      'perturb_dipole': list(f)})
    e, wfn = psi4.energy('scf', molecule=mol, return_wfn=True)
    mints = psi4.core.MintsHelper(wfn.basisset())
    d = wfn.Da().np + wfn.Db().np
    return e, np.array([np.vdot(d, m.np) for m in mints.ao_dipole()])


for name, ref, q, m, atoms in MOLS:
    mol = psi4.geometry(frame(atoms, charge=q, mult=m))
    e0, mu0 = dipole(mol, ref, np.zeros(3))
    a = np.zeros((3, 3))
    for l in range(3):
        d = []
        for h in (2e-3, 1e-3):
            f = np.zeros(3)
            f[l] = h
            d.append((dipole(mol, ref, f)[1] - dipole(mol, ref, -f)[1]) / (2 * h))
        a[:, l] = -(4 * d[1] - d[0]) / 3
    print('%s E=%.10f mu_el=%.10f %.10f %.10f' % (name, e0, *mu0))
    print('%s alpha xx yx yy zx zy zz = %.8f %.8f %.8f %.8f %.8f %.8f' %
          (name, a[0, 0], 0.5 * (a[1, 0] + a[0, 1]), a[1, 1], 0.5 * (a[2, 0] + a[0, 2]),
           0.5 * (a[2, 1] + a[1, 2]), a[2, 2]))
    print('%s asymmetry %.2e' % (name, np.abs(a - a.T).max()))
