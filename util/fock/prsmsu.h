// Parallel drivers of the Fock builders: one build divided into parts run
// on forked children that share the working memory (docs/parallel.md,
// "Fock builds on several processes").
#pragma once

#include "morvane/records.h"
#include "util/base/prfrm.h"

namespace mrv {

// fofdir (fofdir.h) on NProc processes (0: shmproc(X)), over the MDV free
// words at X: the same results up to rounding (local processes take the chunks of
// prchunks as they free up, added in chunk order; network parts and the
// sub-process run fixed parts, added in part order).  The integrals
// themselves (hundreds digit 6) are built serially.
void PrsmSu(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB,
            real8 Cutoff, real8 ExFac, real8* FA, real8* FB, real8* X, long MDV, int NProc = 0);

// The chunks of a build on NProc processes that take them as they free up:
// 64, or 8 a process beyond 8 processes.  Up to 8 processes, with room for
// the 64 chunks' results, the results are therefore the same to the last
// bit on every process count.
int prchunks(int NProc);

}  // namespace mrv
