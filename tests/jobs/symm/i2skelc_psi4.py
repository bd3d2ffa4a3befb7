# Psi4 1.3.2 references of the conventional SCF whose integrals are kept in
# memory with the skeleton on the file (i2skel_test.cpp, i2skelc.com):
# geometries in angstrom as the inputs give them, Cartesian d functions.
# Printed: nh3 rhf -56.1953194886, nh3+ uhf -55.8568984253, h2co rhf
# -113.8649673614, c6h6 rhf -230.6242633378.
import psi4
from psi4ref import frame, start
start('i2skelc.out', '1 GB')
nh3 = """N  0.0       0.0   0.1
H  0.0       0.94 -0.27
H  0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27
"""
h2co = """C 0.0 0.0 0.0
O 0.0 0.0 1.205
H 0.0 0.943 -0.587
H 0.0 -0.943 -0.587
"""
c6h6 = """C     1.390000     0.000000     0.000000
C     0.695000     1.203775     0.000000
C    -0.695000     1.203775     0.000000
C    -1.390000     0.000000     0.000000
C    -0.695000    -1.203775     0.000000
C     0.695000    -1.203775     0.000000
H     2.470000     0.000000     0.000000
H     1.235000     2.139083     0.000000
H    -1.235000     2.139083     0.000000
H    -2.470000     0.000000     0.000000
H    -1.235000    -2.139083     0.000000
H     1.235000    -2.139083     0.000000
"""
for name, atoms, charge, mult, basis, ref in [('nh3 rhf', nh3, 0, 1, '6-31g**', 'rhf'),
                                              ('nh3+ uhf', nh3, 1, 2, '6-31g**', 'uhf'),
                                              ('h2co rhf', h2co, 0, 1, '6-31g*', 'rhf'),
                                              ('c6h6 rhf', c6h6, 0, 1, '6-31g', 'rhf')]:
    psi4.core.clean()
    psi4.geometry(frame(atoms, units='angstrom', charge=charge, mult=mult))
    psi4.set_options({'basis': basis, 'puream': False, 'scf_type': 'pk', 'reference': ref,
                      'e_convergence': 1e-12, 'd_convergence': 1e-11})
    print(name, '%.10f' % psi4.energy('scf'))
