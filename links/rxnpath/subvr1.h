// Two services on the Z-matrix: a vector over the variables spread onto the
// Z-matrix values, and the phase of the transition vector.
#pragma once

#include "morvane/records.h"
#include "morvane/zmat.h"

namespace mrv {

// Spreads V (NVar entries) onto the values of the Z-matrix in link 115's
// order of the internal coordinates: the bond values of cards 2..NZ, then
// the angles of cards 3..NZ, then the third values of cards 4..NZ (card i's
// bond at X[i - 2], angle at X[NZ + i - 4], third value at X[2 NZ + i - 7],
// from 0); each entry is V of its variable with the sign of the link, 0 for
// a constant.  X receives 3 NZ reals.  NVar 0: X untouched.  A link beyond
// NVar ends the link with " VARIABLE INDEX OF ... IS OUT OF RANGE.  NVAR =
// ...".
void subvr1(const ZMatRec& Z, int NVar, const real8* V, real8* X);

// Fixes the sign of the transition vector V (N entries): the coordinate
// named by the atoms I, J (a bond), I, J, K (an angle at J, or a second
// angle) or I, J, K, L (a dihedral), found among the cards, is to increase
// along V; V is negated when its component on that variable has the other
// sign.  Prints which coordinate decided, or that none was found (V then
// keeps its sign).
void fxphsz(const ZMatRec& Z, int4 I, int4 J, int4 K, int4 L, int N, real8* V);

}  // namespace mrv
