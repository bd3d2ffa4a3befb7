// The Coulomb and exchange build of the integral layer for square densities,
// symmetric or not, over the basis as used (conventions in integrals.h).
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// Coulomb and exchange matrices of NDen densities P that need not be
// symmetric (transition densities, trial vectors), each an N x N square
// stored column by column as the suite stores orbitals (P(mu,nu) at
// P[nu*N + mu]), N*N reals apart:
//   J(mu,nu) = sum over la,si of (mu nu|la si) P(la,si)
//   K(mu,nu) = sum over la,si of (mu la|nu si) P(la,si)
// for each density, into NDen squares each, stored the same way.  J depends
// on the symmetric part (P + P^T)/2 alone and is symmetric; K of a density
// that is not symmetric is not symmetric either (K(P)^T = K(P^T)).  J or K
// may be null when not wanted.  The cutoff screens as in fockjk, with the
// largest element of the symmetric and antisymmetric parts met; a symmetric
// density costs what it costs there.
void fockjs(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K);

// Part IPart (0 to NPart - 1) of the same build: the contributions of the
// quartets whose bra group pair belongs to that part (jkparts).  The parts
// of one split add up to fockjs's results, up to rounding.
void fockjsp(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, int IPart, int NPart);

// The split of the quartets into NPart parts of about equal cost: the part
// of each bra group pair of es in the order of the build's loop.
struct EriSet;
std::vector<int> jkparts(const EriSet& es, int NPart);

}  // namespace mrv
