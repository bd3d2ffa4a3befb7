// The parallel driver of the in-memory Raffenetti Fock build: fofmem's
// build divided into parts (prmraf) run on forked children that share the
// working memory (docs/parallel.md, "In-memory builds on several
// processes").
#pragma once

#include "morvane/records.h"

namespace mrv {

// fofmem (fofmem.h, same arguments and results) on NProc processes over
// the MDV free words at X; NProc 0 takes shmproc(X).  The same results up
// to rounding: the parts are summed in a fixed order.  Sum false runs the
// parts but keeps only the parent's part 0 in FA and FB.
void PrRfSu(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB, real8* X, long MDV, bool Sum = true, int NProc = 0);

}  // namespace mrv
