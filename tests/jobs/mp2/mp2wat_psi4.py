# Psi4 1.3.2 references of the MP2 tests (mp2_type conv, scf_type pk,
# Cartesian d functions), geometries in bohr.
import psi4
from psi4ref import frame, start
start('mp2.out', '2 GB')
wat = frame("""O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370
""", charge=0, mult=1)
nh2 = frame("""N 0.0  0.0  0.2
H 0.0  1.5 -0.8
H 0.0 -1.5 -0.8
""", charge=0, mult=2)
base = {'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'mp2_type': 'conv',
        'e_convergence': 1e-12, 'd_convergence': 1e-11}
def run(geom, ref, fc=False, field=None):
    psi4.core.clean()
    psi4.core.clean_options()
    psi4.geometry(geom)
    opts = dict(base); opts['reference'] = ref; opts['freeze_core'] = fc
    if field is not None:
        opts['perturb_h'] = True; opts['perturb_with'] = 'dipole'; opts['perturb_dipole'] = [0.0, 0.0, field]
    psi4.set_options(opts)
    e, wfn = psi4.energy('mp2', return_wfn=True)
    return psi4.variable('SCF TOTAL ENERGY'), psi4.variable('MP2 CORRELATION ENERGY'), psi4.variable('MP2 TOTAL ENERGY')
for name, g, ref, fc in [('water rhf', wat, 'rhf', False), ('water rhf fc', wat, 'rhf', True), ('nh2 uhf', nh2, 'uhf', False)]:
    print(name, '%.10f %.10f %.10f' % run(g, ref, fc))
for name, g, ref in [('water', wat, 'rhf'), ('nh2', nh2, 'uhf')]:
    for f in (1e-4, -1e-4):
        print(name, 'field', f, '%.12f %.12f %.12f' % run(g, ref, False, f))
