# Psi4 1.3.2 references of the layered-model tests (oni2bu, oni3bu, oni2mp2):
# each layer system at each level, HF with scf_type pk, Cartesian d functions,
# MP2 conventional with every electron correlated; the link atoms placed as
# the inputs say (factor 0.7238 of the bond from the inner atom).
import numpy as np, psi4
from psi4ref import frame, start
start('ref.out', '2 GB')
psi4.set_options({'scf_type': 'pk', 'mp2_type': 'conv', 'e_convergence': 1e-11, 'd_convergence': 1e-10,
                  'puream': False, 'freeze_core': False})
B = 0.529177210903
A = """C    0.01001    0.03178    0.02205
C    0.84462    1.24493    0.02988
C    1.69362    0.02570    0.02377
C    2.59724    1.24516   -0.01773
H   -0.22539   -0.30381   -1.02731
H    0.53196   -0.76387    0.53725
H   -0.92947    0.24380    0.49106
H    0.83942    1.89924    0.85349
H    0.82946    1.89143   -0.89268
H    1.76658   -0.61898   -0.88885
H    1.73295   -0.64952    0.85092
H    2.78098    1.57569   -1.05162
H    2.06169    2.02472    0.54024
H    3.51141    1.03764    0.54426"""
at = [(l.split()[0], np.array([float(x) for x in l.split()[1:]]) / B) for l in A.splitlines()]
for s, p in at: print("%s %.8f %.8f %.8f" % (s, *p))
g = 0.7238
def link(i, p): return ('H', at[p][1] + g * (at[i][1] - at[p][1]))
def sysm(lst):
    return psi4.geometry(frame("\n".join("%s %.12f %.12f %.12f" % (s, *p) for s, p in lst), charge=0, mult=1))
real = at
ethane = [at[0], at[1], link(2, 1)] + at[4:9]           # C1 C2 (H on C3) H5-H9
methane = [at[0], link(1, 0)] + at[4:7]                 # C1 (H on C2) H5-H7
def e(meth, mol): 
    psi4.core.clean()
    return psi4.energy(meth, molecule=mol)
r = {}
for name, lst in [('real', real), ('ethane', ethane), ('methane', methane)]:
    m = sysm(lst)
    for lv in ['hf/sto-3g', 'hf/3-21g', 'hf/6-31g*', 'mp2/6-31g*']:
        if name == 'real' and lv != 'hf/sto-3g': continue
        r[(name, lv)] = e(lv, m)
        print(name, lv, "%.12f" % r[(name, lv)])

# The default factor (oni2def.com): a link atom without partner or factor
# in the input, bonded to C2 at rcov(C-H) / rcov(C-C) of the bond (covalent
# radii of util/molecule/gencon.cpp: H 0.31, C 0.76).
g = (0.31 + 0.76) / (0.76 + 0.76)
m = sysm([at[0], at[1], link(2, 1)] + at[4:9])
for lv in ['hf/sto-3g', 'hf/3-21g']:
    print('ethane, default factor', lv, "%.12f" % e(lv, m))
