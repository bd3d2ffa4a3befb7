// The DIDAR work type of the parallel driver PrsmSu on network workers and
// in the sub-process: the shipping of its inputs and its worker routine
// (parallel/prnet.h), registered by prnetreg.
#pragma once

#include "morvane/types.h"
#include "parallel/prship.h"

namespace mrv {

struct DidIn;

// The scalar inputs of a DidIn in prlin1's values (PrMove): integer 1
// ICntrl, the shared ones (prbvals), reals 42 Cutoff and 49 ExFac.
void didvals(const PrMove& M, PrLinVals& V, DidIn& D);

// Ships a DidIn (util/fock/didar.h) and /B/: prlin1 with the control values
// (integers 1 ICntrl, 2 ISpin, 3 NSet, 5 IPurD, 6 IPurF, 7 N, 8 shells and
// 9 primitives of /B/; logical 43 PB shipped; reals 42 Cutoff, 49 ExFac),
// then prlin2.
void didship(int Action, int Debug, int Unit, const void* In);
// Reads them back, rebuilds /B/, runs the parts through the frame and puts
// the summed FocA and FocB with the status.
void didwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem);

}  // namespace mrv
