# Psi4 1.3.2 references of ump2wat.com: water's UHF-MP2 (reference uhf of a
# closed shell; mp2_type conv, scf_type pk, 6-31G* with Cartesian d), all
# electrons and with the core frozen, the geometry in bohr.  Both equal the
# RHF-MP2 energies of mp2wat_psi4.py.
import psi4
from psi4ref import frame, start
start('ump2wat.out', '2 GB')
wat = frame("""O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370
""", charge=0, mult=1)
for fc in (False, True):
    psi4.core.clean()
    psi4.core.clean_options()
    psi4.geometry(wat)
    psi4.set_options({'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'mp2_type': 'conv',
                      'reference': 'uhf', 'freeze_core': fc, 'e_convergence': 1e-12, 'd_convergence': 1e-11})
    psi4.energy('mp2')
    print('frozen core' if fc else 'all electrons', 'SCF %.10f MP2 %.10f' % (
        psi4.variable('SCF TOTAL ENERGY'), psi4.variable('MP2 TOTAL ENERGY')))
