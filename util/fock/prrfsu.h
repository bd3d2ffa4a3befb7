// The parallel driver of the in-memory Raffenetti Fock build: fofmem's
// build divided into parts (prmraf) run on forked children that share the
// working memory (docs/parallel.md, "In-memory builds on several
// processes").
#pragma once

#include "morvane/records.h"
#include "util/base/prfrm.h"

namespace mrv {

// The inputs of a PrmRaf run, as the driver hands them to the shipping of
// its network parts and sub-process (the basis is /B/): fofmem's
// arguments, R2 and PB null when the build does not read them.
struct RfIn {
  int IForm = -2, ISpin = 0, NSet = 1, IPurD = 0, IPurF = 0, N = 0;
  const real8* R1 = nullptr;
  const real8* R2 = nullptr;
  const real8* PA = nullptr;
  const real8* PB = nullptr;
};

// fofmem (fofmem.h, same arguments and results) on NProc processes over
// the MDV free words at X; NProc 0 takes shmproc(X).  The same results up
// to rounding: the parts are summed in a fixed order.  With the transport
// of the parallel layer installed (prnetset) the frame may also run parts
// on network workers or part 0 in the sub-process (work type 4).  Sum false runs the
// parts but keeps only the parent's part 0 in FA and FB.
void PrRfSu(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB, real8* X, long MDV, bool Sum = true, int NProc = 0);

// The frame of the in-memory build on NProc local processes for N basis
// functions: its name and messages, FA alone for a closed shell (ISpin 0),
// FA and FB for an open shell.  The driver and a network worker's share
// both run on it.
PrFrame rffrm(int NProc, int N, int ISpin);

}  // namespace mrv
