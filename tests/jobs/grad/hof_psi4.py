# Psi4 1.3.2 reference of the force-constant test of HOF (hessian_test.cpp,
# FockDerivativeStepGivesTheDefaultsForceConstants): RHF/6-31G* (Cartesian d,
# scf_type pk), geometry in bohr.  The two-electron part of the force
# constants is the "Coulomb Hessian" plus the "Exchange Hessian" of the
# output (print 2); printed here as the lower triangle by rows over H, O,
# F, x y z.  Psi4 1.3.2 has analytic Hessians of RHF alone.  Run as
# testing/psi4ref.py says, with the psi4 command.
import psi4
from psi4ref import frame, start
start('hof.out', '1 GB')
hof = frame("""H 0.0    0.0    0.0
O 1.8330 0.0    0.0
F 2.4280 2.5790 0.0
""", charge=0, mult=1)
psi4.geometry(hof)
psi4.set_options({'basis': '6-31g*', 'puream': False, 'scf_type': 'pk', 'print': 2,
                  'e_convergence': 1e-11, 'd_convergence': 1e-11})
psi4.hessian('scf')
# The two blocks of the output, summed.
lines = open('hof.out').read().split('\n')


def block(title):
    k = next(i for i, l in enumerate(lines) if title in l)
    m = [[0.0] * 9 for _ in range(9)]
    cols, rows = [], 0
    while rows < 18:
        k += 1
        t = lines[k].split()
        if t and all(x.isdigit() for x in t):
            cols = [int(x) for x in t]
        elif t and t[0].isdigit() and len(t) == len(cols) + 1:
            for c, v in zip(cols, t[1:]):
                m[int(t[0]) - 1][c - 1] = float(v)
            rows += 1
    return m


c, x = block('Coulomb Hessian (Symmetry'), block('Exchange Hessian (Symmetry')
print(', '.join('%.14f' % (c[i][j] + x[i][j]) for i in range(9) for j in range(i + 1)))
