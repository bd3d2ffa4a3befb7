# Water RHF/cc-pVTZ (pure d and f), TDA (CIS) 3 lowest singlets and triplets, RPA (TDHF) 3 lowest
# singlets, exact integrals; the geometry of ciswatz.com (bohr)
# The references of excite_test.cpp, TwoFormsInMemoryWhereThreeDoNotFit (TDASTATE) and
# FormsOfTheFirstComponentsWhereTheWholeDoNotFit (TDASTATE, TDATRIP, RPASTATE)
# Psi4 1.3.2: psi4 -n 1 ciswatz_psi4.py out; grep -E "SCFENERGY|TDASTATE|TDATRIP|RPASTATE" out
memory 1 gb
molecule {
units bohr
0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370
symmetry c1
no_reorient
no_com
}
set basis cc-pVTZ
set scf_type pk
set save_jk true
set e_convergence 1e-11
set d_convergence 1e-10
e, wfn = energy('scf', return_wfn=True)
from psi4.driver.procrouting.response.scf_response import tdscf_excitations
res = tdscf_excitations(wfn, states_per_irrep=[3], tda=True, r_tol=1e-7)
print_out("SCFENERGY %.10f\n" % e)
for r in res:
    print_out("TDASTATE %s\n" % (r,))
res = tdscf_excitations(wfn, states_per_irrep=[3], triplet=True, tda=True, r_tol=1e-7)
for r in res:
    print_out("TDATRIP %s\n" % (r,))
res = tdscf_excitations(wfn, states_per_irrep=[3], tda=False, r_tol=1e-7)
for r in res:
    print_out("RPASTATE %s\n" % (r,))
