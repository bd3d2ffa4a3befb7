// The one-electron matrices of the integral layer, over the basis as used
// (conventions in integrals.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Overlap S and kinetic energy T.
void intst(int IPurD, int IPurF, real8* S, real8* T);

// Attraction to NCen point charges with a positive sign:
// V(mu,nu) = sum over c of Q(c) <mu| 1/|r - R(c)| |nu>; XYZ holds x, y, z of
// each centre (bohr).  The core Hamiltonian is H = T - V.
void intv(int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* V);

}  // namespace mrv
