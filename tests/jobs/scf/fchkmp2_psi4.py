# Psi4 1.3.2 references of fchkmp2.com (fchk_test.cpp): the SCF and MP2
# energies of water (RHF) and NH2 (doublet, UHF) in fchkmp2.com's
# geometries (bohr), 6-31G* with Cartesian d, mp2_type conv, scf_type pk,
# and their MP2 energies in fields of +-1.0D-4 a.u. along x, y and z
# (perturb_dipole), whose difference quotients are the MP2 dipole moment.
import psi4
from psi4ref import frame, start
start('fchkmp2.out', '2 GB')
geoms = (('water', 'rhf', frame("""O  0.1  0.0       0.222593
H  0.4  1.427624 -0.890370
H -0.3 -1.3      -0.95
""", charge=0, mult=1)), ('nh2', 'uhf', frame("""N  0.1  0.0  0.2
H  0.4  1.5 -0.8
H -0.3 -1.35 -0.9
""", charge=0, mult=2)))
def run(geom, ref, field=None):
    psi4.core.clean()
    psi4.core.clean_options()
    psi4.geometry(geom)
    o = {'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'mp2_type': 'conv', 'reference': ref,
         'e_convergence': 1e-12, 'd_convergence': 1e-11}
    if field is not None:
        o.update({'perturb_h': True, 'perturb_with': 'dipole', 'perturb_dipole': field})
    psi4.set_options(o)
    psi4.energy('mp2')
    return psi4.variable('SCF TOTAL ENERGY'), psi4.variable('MP2 TOTAL ENERGY')
h = 1.0e-4
for name, ref, g in geoms:
    print(name, 'SCF %.12f MP2 %.12f' % run(g, ref))
    for k in range(3):
        f = [0.0, 0.0, 0.0]
        f[k] = h
        ep = run(g, ref, f)[1]
        f[k] = -h
        em = run(g, ref, f)[1]
        print(name, 'axis', k, '%.12f %.12f dipole %.10f' % (ep, em, (ep - em) / (2 * h)))
