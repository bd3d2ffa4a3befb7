// The PrmRaf work type of the parallel driver PrRfSu on network workers and
// in the sub-process: the shipping of its inputs and its worker routine
// (parallel/prnet.h), registered by prnetreg.
#pragma once

#include "morvane/types.h"
#include "parallel/prship.h"

namespace mrv {

struct RfIn;

// The scalar inputs of an RfIn in prlin1's values (PrMove): integer 1
// IForm and the shared ones (prbvals).
void rfvals(const PrMove& M, PrLinVals& V, RfIn& D);

// Ships an RfIn (util/fock/prrfsu.h), /B/ and the supermatrices: prlin1
// with the control values (integers 1 IForm, 2 ISpin, 3 NSet, 5 IPurD,
// 6 IPurF, 7 N, 8 shells and 9 primitives of /B/; logical 43 PB shipped),
// prlin2 (the basis and the densities), then "PrmRaf -- R1" and, for an
// open shell, "PrmRaf -- R2" (rflen words each).
void rfship(int Action, int Debug, int Unit, const void* In);
// Reads them back, rebuilds /B/, runs the parts (prmraf) through the frame
// and puts the summed FocA (and FocB) with the status.
void rfwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem);

}  // namespace mrv
