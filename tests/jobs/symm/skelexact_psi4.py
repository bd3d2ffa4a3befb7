# Psi4 1.3.2 references of skelexact_test.cpp: RHF and UHF/6-31G* with
# Cartesian d functions of the geometries of skelgeo.com (bohr, ten
# decimals, as the inputs give them) and RHF/6-31G of skelswi.com's
# benzene (C-X 1.395, H-X 2.475 angstrom about the ring's centre).
# Printed: cf3+ -335.6928483923, cf3 -336.1279052164, ch3 -39.5588650851,
# nh3 -56.1842625256, bz -230.6239973669.
import math
import psi4
from psi4ref import frame, start
start('skelexact.out', '1 GB')
cf3 = """C  0.0 0.0 0.6047123599
F  2.3810549170 0.0 -0.2078698737
F -1.1905274585  2.0620540460 -0.2078698737
F -1.1905274585 -2.0620540460 -0.2078698737
"""
ch3 = """C  0.0 0.0 0.0
H  2.0413000000 0.0 0.0
H -1.0206500000  1.7678176567 0.0
H -1.0206500000 -1.7678176567 0.0
"""
nh3 = """N  0.0 0.0 0.2100000000
H  1.7721000000 0.0 -0.4900000000
H -0.8860500000  1.5346836180 -0.4900000000
H -0.8860500000 -1.5346836180 -0.4900000000
"""
for name, g, q, m, ref in [('cf3+', cf3, 1, 1, 'rhf'), ('cf3', cf3, 0, 2, 'uhf'), ('ch3', ch3, 0, 2, 'uhf'),
                           ('nh3', nh3, 0, 1, 'rhf')]:
    psi4.core.clean()
    psi4.geometry(frame(g, charge=q, mult=m))
    psi4.set_options({'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'reference': ref,
                      'e_convergence': 1e-12, 'd_convergence': 1e-10})
    print(name, '%.10f' % psi4.energy('scf'))
at = ''
for s, r in [('C', 1.395), ('H', 2.475)]:
    for k in range(6):
        a = math.pi / 3 * k
        at += '%s %.15f %.15f 0.0\n' % (s, r * math.cos(a), r * math.sin(a))
psi4.core.clean()
psi4.geometry(frame(at, units='angstrom', charge=0, mult=1))
psi4.set_options({'basis': '6-31g', 'puream': True, 'scf_type': 'pk', 'reference': 'rhf',
                  'e_convergence': 1e-12, 'd_convergence': 1e-10})
print('bz %.10f' % psi4.energy('scf'))
