// Driver of link 301, the basis set-up step.
//
// Options:
//   IOp(5)  the basis set: 1 STO-3G, 2 3-21G, 3 6-31G, 4 6-31G*, 5 6-31G**,
//           6 cc-pVDZ (the route's basis keyword); 0 none named.
//   IOp(6)  d functions: 0 as the basis file says, 1 pure, 2 Cartesian.
//   IOp(7)  f functions: likewise.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The link: drum, BasSet, chainx(0).
void BasDrv(real8* X);

// The work of the link between drum and chainx: for the molecule in /Mol/
// it fills /B/ and the basis words of /Mol/ (DefBas), sets switches 2 and 16
// (pure or Cartesian d and f), stores /B/ (506), the energy record 501 (47
// reals, word 41 the nuclear repulsion energy, the rest 0), /Sym1/ (577) and
// 581 for one symmetry class, /IBF/ (508, zeros) and /RepAll/ (567, the
// identity alone), and prints the summary.
void BasSet();

// The route's name of basis code ICode (IOp(5)), or "" when there is none.
const char* basnam(int ICode);

}  // namespace mrv
