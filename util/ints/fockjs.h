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

// The estimated cost of each bra group pair of es (a unit of the split), in
// the order of the build's loop: the sum over the ket pairs that it meets
// (every pair up to and including itself) whose quartet with it the Schwarz
// screening keeps (bound product at least Thr) of the quartet's cost
//   (components of the four groups) + 3 (primitive quartets of the
//   suite's kernel) + 10,
// the terms weighted as their times weigh in the build.
struct EriSet;
std::vector<double> jkcost(const EriSet& es, double Thr);

// The units (costs Cost) divided into NPart parts of about equal cost: the
// part of each.  The dearest unit goes first (ties: the earlier one), each to
// the part with the least cost so far (ties: the lowest part).
std::vector<int> jkparts(const std::vector<double>& Cost, int NPart);

}  // namespace mrv
