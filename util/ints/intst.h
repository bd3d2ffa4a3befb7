// The one-electron matrices of the integral layer, over the basis as used
// (conventions in integrals.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Overlap S and kinetic energy T.
void intst(int IPurD, int IPurF, real8* S, real8* T);

// The dipole integrals <mu| x |nu>, <mu| y |nu>, <mu| z |nu> about the
// origin: three packed matrices one after the other in D.
void intdip(int IPurD, int IPurF, real8* D);

// Attraction to NCen point charges with a positive sign:
// V(mu,nu) = sum over c of Q(c) <mu| 1/|r - R(c)| |nu>; XYZ holds x, y, z of
// each centre (bohr).  The core Hamiltonian is H = T - V.
// Shell pairs whose attraction to all the charges together is below Cutoff
// (the bound below times the sum of |Q|) are left out: zero in V, so no
// element of V is off by as much as Cutoff.  The default, 1.0D-20, leaves
// out nothing that a printed or stored digit would show.
void intv(int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* V, real8 Cutoff = 1.0e-20);

// An upper bound of |<mu| 1/|r - C| |nu>| over the functions mu of shell S1
// and nu of shell S2 of /B/ (counted from 0) and every point C.
double vbound(int IPurD, int IPurF, int S1, int S2);

}  // namespace mrv
