// Driver of link 301, the basis set-up step (options in basopt.h).
#pragma once

#include "basopt.h"
#include "morvane/records.h"

namespace mrv {

// The link: drum, basopt, BasSet, chainx(0).
void BasDrv(real8* X);

// The work of the link between drum and chainx: for the molecule in /Mol/
// (none ends the link before the options are looked at) and the options O
// (a refused value ends the link with its message) it fills /B/ and the
// basis words of /Mol/ (DefBas), sets switches 2 and 16 (pure or Cartesian
// d and f), stores /B/ (506), the energy record 501 (47 reals, word 41 the
// nuclear repulsion energy, the rest 0), /Sym1/ (577) and 581 for one
// symmetry class, /IBF/ (508, zeros) and /RepAll/ (567, the identity
// alone), and prints the summary.
void BasSet(const BasOpt& O);

}  // namespace mrv
