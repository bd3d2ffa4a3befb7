// The minimum of a fitted polynomial: the univariate searches of the
// wavefunction reoptimisation fit their energies (and derivative conditions)
// with a polynomial and step to its minimum.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Solves the NDeg + 1 conditions on the coefficients c(0..NDeg) of
// p(x) = sum c(j) x**j: row r of A (leading dimension LDA, column j + 1 the
// factor of c(j)) times c equals Y(r).  XMin receives the x of the lowest
// minimum of p on the closed interval spanned by the abscissae XP(1..NPts)
// (an end of the interval when p falls towards it), EMin = p(XMin).
// IPrint > 0 prints the coefficients.  Returns false, XMin and EMin
// untouched, when the conditions fix no polynomial (a singular system: two
// points at one abscissa, or abscissae so close that the powers cannot
// tell them apart); the caller decides what its points then mean.  NDeg
// outside 1 .. LDA - 1 ends the link with a message.
bool locmin(int4 NDeg, int4 NPts, const real8* A, const real8* Y, const real8* XP, real8& XMin, real8& EMin,
            int4 IPrint, int4 LDA);

// p(x) for the coefficients C(0..NDeg).
real8 polval(int4 NDeg, const real8* C, real8 X);

}  // namespace mrv
