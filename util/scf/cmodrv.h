// The orbital response of the SCF orbitals for link 1014's degrees of
// freedom, from the records of the job: the perturbations are the dipole
// integrals (518) for the field components and, for the nuclear
// coordinates, the derivative matrices S^x (588) and F^x (590) that link
// 703 leaves with IOp(20) = 1; the orbitals and energies are 524, 526 and
// 522.  Writes (docs/records.md):
//   651  per spin and degree the NBsUse-square U (C^x = C U), the beta set
//        after the alpha set (unrestricted only);
//   591  per spin and degree its occupied-virtual block U_ai (NVir x NOcc,
//        virtual fastest), the beta set after the alpha set;
//   592  per spin and degree the SCF density's derivative P^x (a packed
//        triangle; a closed shell's total), the same order;
//   593  the same for the SCF's energy-weighted density;
//   IFCx per spin and degree C^x = C U (NBasis x NBsUse), the same order.
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"
#include "util/scf/cphf.h"

namespace mrv {

struct CmoArgs {
  int4 IPrint = 0;
  int4 IUnres = 0;  // 0 closed shell, 1 unrestricted
  int4 IOrbTp = 3;  // the formalism within the occupied and virtual blocks (cpmo.h)
  int4 NFld = 0;    // 3 with field derivatives, else 0
  int4 NNuc = 0;    // 3 NAtoms with nuclear derivatives, else 0
  int4 NAE = 0, NBE = 0, NBasis = 0, NBsUse = 0;
  int IFCx = 0;  // the file of C^x (0: not written)
  real8 Conv = 0.0;
  JkReq Jk;
};

// Solves and writes the records, and returns the coupled-perturbed
// solver's result (its iterations and largest residual); the job ends with
// a message naming the record when one it needs is missing or short, and
// with " cmodrv: the coupled-perturbed equations did not converge." when
// they do not.
CpRes cmodrv(const CmoArgs& A);

// cxrwf: the derivative coefficients of the first NOrbAc orbitals, C U
// restricted to their columns, into CMOx2 (NBasis x NOrbAc per degree,
// alpha degrees then beta degrees), from 651 and 524/526.
void cxrwf(int4 IUnres, int4 NDOF, int4 NBasis, int4 NBsUse, int4 NOrbAc, int CMOx2);

}  // namespace mrv
