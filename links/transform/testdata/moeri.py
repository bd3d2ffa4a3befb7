# Psi4 1.3.2: RHF orbitals and MO two-electron integrals of water
# (STO-3G and 6-31G, Cartesian functions) at
#   O (0, 0, 0.222593), H (0, +-1.427624, -0.890370) bohr.
# Output: per basis, the coefficients C(mu, p) column by column and the
# unique MO integrals (pq|rs), p>=q, r>=s, pq>=rs, in that loop order.
import psi4, numpy as np
from psi4ref import frame, start
start('moeri.out', '1 GB')
mol = psi4.geometry(frame("""O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370
"""))
for bas in ['sto-3g', '6-31g']:
    psi4.core.clean()
    psi4.set_options({'basis': bas, 'puream': False, 'scf_type': 'pk',
                      'e_convergence': 1e-12, 'd_convergence': 1e-11})
    e, wfn = psi4.energy('scf', return_wfn=True)
    C = np.asarray(wfn.Ca())
    mints = psi4.core.MintsHelper(wfn.basisset())
    mo = np.asarray(mints.mo_eri(wfn.Ca(), wfn.Ca(), wfn.Ca(), wfn.Ca()))
    n = C.shape[0]
    with open('moeri_%s.txt' % bas, 'w') as f:
        f.write('%d %.12f\n' % (n, e))
        for p in range(n):
            f.write(' '.join('%.16e' % x for x in C[:, p]) + '\n')
        for p in range(n):
            for q in range(p + 1):
                for r in range(p + 1):
                    for s in range(r + 1):
                        if p * (p + 1) // 2 + q < r * (r + 1) // 2 + s: continue
                        f.write('%.16e\n' % mo[p, q, r, s])
    print(bas, e, n)
