// The steps the work types of the parallel drivers share on network workers
// and in the sub-process: the inputs of DIDAR and PrmRaf work (prlin1's
// shared control values, /B/ and the densities by prlin2), and a worker's
// run of its share through the frame with the sending of its results.
#pragma once

#include <vector>

#include "morvane/types.h"
#include "parallel/prlin.h"
#include "util/base/prfrm.h"

namespace mrv {

// The inputs DIDAR and PrmRaf work share: integer 1 (their own control
// value), 2 ISpin, 3 NSet, 5 IPurD, 6 IPurF, 7 N; the densities PA and PB
// (null: not shipped, logical 43).
struct PrBasIn {
  int I1 = 0, ISpin = 0, NSet = 1, IPurD = 0, IPurF = 0, N = 0;
  const real8* PA = nullptr;
  const real8* PB = nullptr;
};

// The shared members of a driver's inputs (DidIn, RfIn) from and into a
// PrBasIn; integer 1 is the caller's.
template <class In>
PrBasIn prbget(int I1, const In& D) {
  return PrBasIn{I1, D.ISpin, D.NSet, D.IPurD, D.IPurF, D.N, D.PA, D.PB};
}
template <class In>
void prbset(const PrBasIn& C, In& D) {
  D.ISpin = C.ISpin;
  D.NSet = C.NSet;
  D.IPurD = C.IPurD;
  D.IPurF = C.IPurF;
  D.N = C.N;
  D.PA = C.PA;
  D.PB = C.PB;
}

// Ships them with Action: prlin1 with V, into which action 1 first sets the
// shared values of *In and the shells (8) and primitives (9) of /B/ (the
// caller sets its own values beforehand), then prlin2 with /B/ packed and
// the densities.  Removal (action 4) needs no In.
void prbship(int Action, int Debug, int Unit, const PrBasIn* In, PrLinVals& V);

// A worker's copy of them: the values, the densities (PB empty when none
// was shipped) and the shared inputs pointing into them.
struct PrBasRd {
  PrLinVals V;
  std::vector<real8> PA, PB;
  PrBasIn In;
};
// Reads them back (the tuple space without removing them, a transfer unit
// in order) and rebuilds /B/.
void prbread(int Debug, int Unit, int IPart, PrBasRd& R);

// A worker's results: PrLin3's values and the arrays of NFoc words (FB
// travels only with DoBeta).
struct PrWRes {
  bool DoBeta = false;
  long NFoc = 0;
  real8* FA = nullptr;
  real8* FB = nullptr;
  real8 Ex = 0.0, Ec = 0.0, EcTol = 0.0;
};
// Runs a worker's share through the frame F over X and sends its results
// and status with PrLin3: on a transfer unit (Unit not 0) the result
// template is read over R first and the unit turned for the results after
// the run.  Clear zeroes the arrays before the parts run.  The status of a
// completed run is *F.Integral when F has one, else DidDone; a failed part
// (its message is out: the master reports it) gives -1 and zero arrays.
void prwrun(int Debug, int Unit, int IPart, const PrFrame& F, real8* X, long LenMem, PrWRes& R, bool Clear,
            const PartFn& Part);

}  // namespace mrv
