// The steps the work types of the parallel drivers share on network workers
// and in the sub-process: the moving of a work type's scalar inputs and
// arrays (PrMove, PrArr), the inputs of DIDAR and PrmRaf work (prlin1's
// shared control values, /B/ and the densities by prlin2), and a worker's
// run of its share through the frame with the sending of its results.
#pragma once

#include <vector>

#include "morvane/types.h"
#include "parallel/prlin.h"
#include "util/base/prfrm.h"

namespace mrv {

// The scalar inputs of a work type travel in the slots of a few arrays (a
// tuple or record each).  A work type lists its own fields once, with the
// slot of each, in a routine over a PrMove; the master runs the list with
// Put true before it ships (field into slot), a worker with Put false after
// it has read the arrays (slot into field).  A new work type so writes each
// of its fields once, and a round trip of the list checks the slots.
struct PrMove {
  bool Put = true;
  // An integer field (of any integral type, or bool: 1 true, 0 false; read
  // back as not 0) in an integer slot.
  template <class T>
  void i(int4& Slot, T& Field) const {
    if (Put)
      Slot = static_cast<int4>(Field);
    else
      Field = static_cast<T>(Slot);
  }
  void r(real8& Slot, real8& Field) const {
    if (Put)
      Slot = Field;
    else
      Field = Slot;
  }
  // A logical field in a logical slot: -1 true, 0 false (read by the
  // lowest bit).
  void l(int4& Slot, bool& Field) const {
    if (Put)
      Slot = Field ? -1 : 0;
    else
      Field = (Slot & 1) != 0;
  }
  // A list of at most Max integers: its count in Count, the entries in the
  // slots from First on (a count outside 0 to Max is read as the nearest).
  void list(int4& Count, int4* First, int Max, std::vector<int>& Field) const;
};

// The arrays of a work type's inputs, one tuple (or record) each, moved
// with the action of the run: the master (1) sends the N words of the
// caller's array as they are, removal (4) names the tuple alone, a worker
// (2 read, 3 take) receives N words into Keep and points Field at them
// (null when N is 0).
struct PrArr {
  int Action = 1, Debug = 0, IPart = 0, Unit = 0;
  void re(const char* Name, const real8*& Field, int N, std::vector<real8>& Keep) const;
  void in(const char* Name, const int4*& Field, int N, std::vector<int4>& Keep) const;
};

// The count of an array that travels in one transfer (an int); a larger one
// ends the run with Too.
int prcount(long N, const char* Too);

// The inputs DIDAR and PrmRaf work share, in prlin1's values: integers 2
// ISpin, 3 NSet, 5 IPurD, 6 IPurF, 7 N (integer 1 and the rest are each
// type's own).
template <class In>
void prbvals(const PrMove& M, PrLinVals& V, In& D) {
  M.i(V.I[2], D.ISpin);
  M.i(V.I[3], D.NSet);
  M.i(V.I[5], D.IPurD);
  M.i(V.I[6], D.IPurF);
  M.i(V.I[7], D.N);
}

// Ships the values V with Action: for 1 it first sets the shells (8) and
// primitives (9) of /B/ and logical 43 (PB shipped), then prlin1, then
// prlin2 with /B/ packed and the densities PA and PB (NTT words of order
// N; PB null: not shipped).  Removal (action 4) reads none of them.
void prbship(int Action, int Debug, int Unit, PrLinVals& V, int N, const real8* PA, const real8* PB);

// A worker's copy of them: the values and the densities (PB empty when
// none was shipped).
struct PrBasRd {
  PrLinVals V;
  std::vector<real8> PA, PB;
  const real8* pb() const { return PB.empty() ? nullptr : PB.data(); }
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
