// The spin of a singles vector from its largest coefficients.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Spin codes of a vector of the <AA,BB> block.
constexpr int4 SpinSing = 0;   // alpha and beta parts equal: a singlet
constexpr int4 SpinTrip = 2;   // equal and opposite: a triplet
constexpr int4 SpinMixed = -1;  // not a pure spin state (or not decided)
constexpr int4 SpinNone = -2;  // no element above the threshold

// Looks at the NOcc x NVir block V (virtual fastest) and, when SameAB is 1,
// the beta block of the same shape right after it.  Every element at or
// below T in magnitude (in both blocks) is set to 0.  Among the pairs whose
// two elements are above T the largest alpha one gives IOcc (from 1) and
// IVir (NOcc + a); Spin is 0 when every such pair has alpha = beta, 2 when
// every one has alpha = -beta (within T), -1 otherwise, also for a pair with
// only one element above T and for SameAB not 1 (a block alone cannot tell
// a spin), and -2 when no element is above T; the caller says what that means
// for its vector (nothing is printed here).
void LASSW(int IOut, real8 T, int4 SameAB, int4& IOcc, int4& IVir, int4& Spin, int4 NOcc, int4 NVir, real8* V);

}  // namespace mrv
