// The frame of the parallel drivers: one piece of work divided into parts
// run on forked children that share the working memory (docs/parallel.md,
// "Fock builds on several processes").
#pragma once

#include <functional>

#include "morvane/records.h"

namespace mrv {

// The value a part leaves in its status word when it has completed; any
// other value after a part means that it failed.
inline constexpr real8 DidDone = -1.234e10;

// One part of a build: Part (0 to NPart - 1) writes its contributions over
// FA (and FB when the build has beta results) and, when complete, DidDone
// into *Status.
using PartFn = std::function<void(int Part, int NPart, real8* FA, real8* FB, real8* Status)>;

// The driver frame.  Name names the driver in its messages; Width is the
// field of the part number in the failure line; MainFail the message when
// the parent's own part fails.  NProc is the number of processes wanted;
// X (MDV words) memory shared with forked children, where every child gets
// a region of one status word and its results (NFoc words, twice when
// DoBeta): NProc is reduced to what fits, with the line
//   " Name:  requested number of processors reduced to:   n ShMem   1 Tuples."
// on standard output.  The parent runs part 0 straight into FA and FB;
// the children's results are added in ascending part order.  A child that
// does not complete ends the link (" Process number   p did not complete
// successfully.", lnk1e); every child's status word is reset before it
// starts, so a status left by an earlier run never counts.
struct PrFrame {
  const char* Name = "PrsmSu";
  int Width = 4;
  const char* MainFail = "Main DIDAR process failed !";
  int NProc = 1;
  long NFoc = 0;
  bool DoBeta = false;
  bool Sum = true;  // false: the parts run, only part 0's results are kept
};
void prfrm(const PrFrame& F, real8* X, long MDV, real8* FA, real8* FB, const PartFn& Part);

// Shared-memory processes for a build over X: MORVA_NPROC (at least 1),
// and 1 when X is not inside the shared working-memory segment.
int shmproc(const real8* X);

}  // namespace mrv
