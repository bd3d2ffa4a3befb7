// One-electron integrals of a pair of shells on the Rys set-up: overlap and
// kinetic energy by Gauss-Hermite quadrature, attraction to point charges
// by Rys quadrature, over the contracted shells of /B/ in the suite's
// conventions (docs/conventions.md: component order, every Cartesian
// component normalised on its own, pure d and f as purtab gives them).
#pragma once

#include "morvane/records.h"

namespace mrv {

// Functions of a shell of type f at most, and Cartesian components.
constexpr int ShpMax = 10;

// Exponents (ab/p) R^2 of a primitive pair at or above this make its
// prefactor exp(-(ab/p) R^2) zero: the pair costs no exponential.
constexpr double ShpExpCut = 600.0;

// The S, T and V blocks of shells I and J of /B/ (1-based), over the
// functions as used (d and f pure when IPurD or IPurF is 0), row by row:
// element (i, j) of function i of I and j of J at i*NF(J) + j.  V is the
// attraction with a positive sign to the NCen centres, charge Q(c) at
// XYZ(3c .. 3c+2): V(i,j) = sum over c of Q(c) <i| 1/|r - R(c)| |j>.
// A null S, T or V is not computed (T needs S).  Returns the number of
// functions of I times those of J.  Shells above f end the link.
int stvshp(int I, int J, int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* S, real8* T,
           real8* V);

// Adds the block of shells I and J (as stvshp leaves it) into the packed
// lower triangle M over the basis as used: element (mu, nu) with mu >= nu;
// for I = J only the lower half of the block.  IPurD and IPurF as above.
void scatr(int I, int J, int IPurD, int IPurF, const real8* Blk, real8* M);

}  // namespace mrv
