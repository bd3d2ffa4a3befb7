# Psi4 1.3.2 references of the tests of the integral file of the skeleton
# (i2skel_test.cpp): RHF/6-31G* with Cartesian d functions of ammonia
# (C3v) and methane (Td), UHF of the ammonia cation (doublet), geometries
# in angstrom as the inputs give them; MP2/STO-3G of water.  Printed: nh3
# -56.1841871365, ch4 -40.1950725214, nh3+ uhf -55.8452514424, wat mp2
# -74.9986096549.
import psi4
from psi4ref import frame, start
start('i2skel.out', '1 GB')
nh3 = frame("""N  0.0       0.0   0.1
H  0.0       0.94 -0.27
H  0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27
""", units='angstrom', charge=0, mult=1)
ch4 = frame("""C  0.0       0.0       0.0
H  0.629118  0.629118  0.629118
H -0.629118 -0.629118  0.629118
H -0.629118  0.629118 -0.629118
H  0.629118 -0.629118 -0.629118
""", units='angstrom', charge=0, mult=1)
for name, g in [('nh3', nh3), ('ch4', ch4)]:
    psi4.core.clean()
    psi4.geometry(g)
    psi4.set_options({'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'reference': 'rhf',
                      'e_convergence': 1e-12, 'd_convergence': 1e-11})
    print(name, '%.10f' % psi4.energy('scf'))
nh3p = frame("""N  0.0       0.0   0.1
H  0.0       0.94 -0.27
H  0.814064 -0.47 -0.27
H -0.814064 -0.47 -0.27
""", units='angstrom', charge=1, mult=2)
psi4.core.clean()
psi4.geometry(nh3p)
psi4.set_options({'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'reference': 'uhf',
                  'e_convergence': 1e-12, 'd_convergence': 1e-11})
print('nh3+ uhf %.10f' % psi4.energy('scf'))
# MP2/STO-3G of water (geometry in bohr), no frozen core.
wat = frame("""O 0.0  0.0       -0.124038860
H 0.0  1.431430901 0.984293362
H 0.0 -1.431430901 0.984293362
""", charge=0, mult=1)
psi4.core.clean()
psi4.geometry(wat)
psi4.set_options({'basis': 'sto-3g', 'scf_type': 'pk', 'mp2_type': 'conv', 'reference': 'rhf',
                  'freeze_core': False, 'e_convergence': 1e-12, 'd_convergence': 1e-11})
psi4.energy('mp2')
print('wat mp2 %.10f' % psi4.variable('MP2 TOTAL ENERGY'))
