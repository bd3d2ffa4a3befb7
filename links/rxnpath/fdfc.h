// Cartesian force constants for a path that starts from a transition
// structure alone: central differences of the route's analytic gradients,
// one displaced structure per pass of link 115.
#pragma once

#include "morvane/records.h"

namespace mrv {

// The displacement of each Cartesian coordinate, bohr.
constexpr real8 FdStep = 1.0e-3;

// Starts the differences at the transition structure X (NVar variables,
// taken into /Mol/ in the frame of the Z-matrix): its energy ETs is kept,
// record 586 begun, the first coordinate displaced by +FdStep in /Mol/ and
// the link's pass limit raised by the 6 N passes to come.
void fdstart(const real8* X, int NVar, real8 ETs);

// One pass of the differences, when record 586 holds some still going:
// takes the gradient of the displaced structure (584), moves /Mol/ to the
// next displacement and returns true (the route computes its gradient).
// After the last one: the force constants (the symmetric part of the
// differences, hartree/bohr^2) into 585, the mean of the displaced
// gradients (the gradient of the transition structure to second order)
// into 584, both also on the checkpoint file when the job keeps one, /Mol/
// back at X; returns false with ETs the transition structure's energy.
// False with nothing done when no differences are going on.
bool fdpass(const real8* X, int NVar, real8& ETs);

}  // namespace mrv
