// Pruning of the SCI-PCM surface grid for the conductor-scaled charges:
// close points of nearly the same potential are merged into one.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Merges the NPts points XSrf (NPts x 3) of weights WSrf and potentials
// VSrf: j is a neighbour of i when |X_i - X_j| < PtThr and |1 - min(V_i,
// V_j) / max(V_i, V_j)| < PhiThr (none at all when Tol > PtThr^2); each
// point picks a representative among its neighbours (more neighbours
// first, then larger weight; pairs of equal weight within Tol are both
// replaced).  Results, point numbers from 1:
//   IRep(i): the point that represents i (i itself when kept);
//   IRed(i): the number of a kept point in the reduced grid (1..NRed), 0
//            for a merged one;
//   IOld(m): the point of reduced point m.
// Work: IStat (NPts), Dist (NPts), Order (NPts), Key (NPts), and the
// neighbour lists List of Cap integers.  Points are ranked by neighbour
// count, then by weight, with a scale S = 10^(e+1) above every weight
// (e = log10 of the largest weight truncated towards zero).
// IPrint 1 prints the summary line, 2 every step.  Error ends: "Out of Mem:
// SolPru", "FUBAR in grid." (no substitute for a replaced point), "Had >1
// level indirection. Error in solvent pruning.".
void SolPru(int4 IOut, int4 IPrint, real8 Tol, int4 NPts, int4& NRed, real8 PtThr, real8 PhiThr, const real8* XSrf,
            const real8* WSrf, const real8* VSrf, int4* IRep, int4* IRed, int4* IOld, int4* IStat, real8* Dist,
            long* Order, real8* Key, int4* List, long Cap);

}  // namespace mrv
