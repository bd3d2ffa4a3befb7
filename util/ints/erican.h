// The two-electron integrals of the integral layer kept in memory by the
// SCF (conventions in integrals.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The unique two-electron integrals over the NB6 Cartesian components of /B/
// (their numbering AOS(MaxShl + s), each component normalised on its own,
// whatever the pure choice IPurD, IPurF that numbers the basis as used), for
// the SCF's in-memory integrals.
// Pairs i >= j are numbered ij = i(i-1)/2 + j, NB6TT = NB6(NB6+1)/2 of them;
// (ij|kl) with ij >= kl is stored at ij(ij-1)/2 + kl (1-based), NB6TT(NB6TT+1)/2
// reals in all.  Shell quartets whose Schwarz bound is below Cutoff (<= 0:
// 1.0D-14) are stored as zeros.  Every element is written (R need not be
// cleared).
void erican(int IPurD, int IPurF, real8 Cutoff, real8* R);

}  // namespace mrv
