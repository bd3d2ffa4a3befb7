# Psi4 1.3.2 references of link 901's unit tests (6-31G, s and p functions
# only), geometries in bohr: water RHF and NH2 doublet UHF orbitals and
# orbital energies, their MP2 energies (mp2_type conv, scf_type pk) and the
# MP2 energies in a field of +-1.0D-4 a.u. along z (perturb_dipole), whose
# difference quotient is the MP2 dipole moment.
import psi4, numpy as np
from psi4ref import frame, start
start('mp2ref.out', '1 GB')
geoms = {'water': frame("""O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370
""", charge=0, mult=1), 'nh2': frame("""N 0.0  0.0  0.2
H 0.0  1.5 -0.8
H 0.0 -1.5 -0.8
""", charge=0, mult=2)}
def run(name, field=None):
    psi4.core.clean()
    psi4.core.clean_options()
    psi4.geometry(geoms[name])
    o = {'basis': '6-31g', 'puream': False, 'scf_type': 'pk', 'mp2_type': 'conv',
         'reference': 'rhf' if name == 'water' else 'uhf',
         'e_convergence': 1e-12, 'd_convergence': 1e-11}
    if field is not None:
        o.update({'perturb_h': True, 'perturb_with': 'dipole', 'perturb_dipole': [0.0, 0.0, field]})
    psi4.set_options(o)
    e, wfn = psi4.energy('mp2', return_wfn=True)
    return e, wfn
for name in ['water', 'nh2']:
    e, wfn = run(name)
    ca, cb = np.asarray(wfn.Ca()), np.asarray(wfn.Cb())
    ea, eb = np.asarray(wfn.epsilon_a()), np.asarray(wfn.epsilon_b())
    n = ca.shape[0]
    with open('mp2ref_%s.txt' % name, 'w') as f:
        f.write('%d\n' % n)
        for C in (ca, cb):
            for p in range(n):
                f.write(' '.join('%.16e' % x for x in C[:, p]) + '\n')
        f.write(' '.join('%.16e' % x for x in ea) + '\n')
        f.write(' '.join('%.16e' % x for x in eb) + '\n')
        f.write('%.12f %.12f\n' % (psi4.variable('SCF TOTAL ENERGY'), psi4.variable('MP2 TOTAL ENERGY')))
        ep, _ = run(name, 1e-4)
        em, _ = run(name, -1e-4)
        f.write('%.12f %.12f\n' % (ep, em))
    print(name, e, ep, em, (ep - em) / 2e-4)
