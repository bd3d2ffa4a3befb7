// The print of a Z-matrix with its variables.
#pragma once

#include "morvane/zmat.h"

namespace mrv {

// Prints the Z-matrix Z with the variables of S (lengths in angstrom by
// ToAng, angles in degrees): " Z-matrix:", one line per card, and the
// variables with their values.
void zprint(const ZMatRec& Z, const ZSubstRec& S, real8 ToAng);

// True when variable K is a distance: a bond length of a Z-matrix card or a
// coordinate of a Cartesian card names it.
bool vdist(int K, const ZMatRec& Z);

}  // namespace mrv
