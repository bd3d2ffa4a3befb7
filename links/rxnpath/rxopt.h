// The options of link 115, the reaction path, and the defaults of the
// path's control parameters (/OptGrd/).
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

// Words of /OptGrd/ (the head of record 575): OG.R[og::ConvF], OG.I[og::NPtDon].
namespace og {
enum Real : int {
  ConvF,   // RMS force threshold; the other thresholds derive from it
  FMAXT,   // largest allowed force component
  DXMaxT,  // trust radius
  RMAX,
  RMIN,
  RLIM,
  EigMax,  // largest eigenvalue allowed in the Hessian
  EigMin,  // smallest
  OptW9,
  FSwtch,  // RMS force below which no linear search is tried
  ETol,    // energy tolerance of the energy-rose test
  OptW12,
  EScal,   // divisor of the predicted energy change
  RxCoor,  // reaction coordinate reached on the current side
};
enum Int : int {
  NPtDon,       // points completed (both sides)
  NStep,        // steps allowed per point
  IStpNo,       // steps taken for the current point
  MaxHst,       // capacity of the point history (NVar + 1)
  NHist,        // points in the history; negative: second derivatives still to be estimated
  NNegEv,       // negative Hessian eigenvalues wanted
  DbgPr,        // debug prints (logical)
  Conv,         // the current point is finished (logical)
  IAnFC,        // history count when analytic force constants last arrived
  IAnFSv,       // the same, kept with the saved Hessian
  LinOK,        // linear search allowed at the last step (logical)
  MaxPtT,       // point count at which the side (or the path) ends
  NPtOth,       // points of the sides finished before the current one
  NPtSd,        // points per side that the path follows (Points=, 6 by default)
  // Integer word 15 in the stored record: its place is fixed, so that a path
  // record written before the words around it were used reads the same.
  IrcMxS = 14,  // the IRCMax search has started (logical)
  NHalf,        // halvings of the step on the current side (a point rose or fell short)
  SdLast,       // the row of the current side's last point (0 at the side's start)
};
// The step of a side is halved at most this many times; a point that rises
// or falls short once more ends the side.
constexpr int MaxHalf = 5;
}  // namespace og

// True and false of the logical words: -1 and 0.
constexpr int4 LTrue = -1;

// What the options of link 115 ask for.
struct RxOpt {
  int4 NNegEv = 0;  // IOp(5): order of the stationary point (0 a minimum, 1 a saddle point)
  // IOp(9) tens digit 0 with IOp(5) = 0, or tens digit 2.
  bool NoCap = true;
  // IOp(39): the step size (arc length per point, amu^1/2 bohr): 0 gives 0.1,
  // N > 0 gives N x 0.01; negative: read from the input (F12.10), except in a
  // restart that keeps its counters (IOp(35) = 1), which keeps StepSz 0.
  real8 StepSz = 0.1;
  bool ReadStep = false;
  int4 Side = 0;     // IOp(42): points per side (0: 6 for the side logic)
  int MaxPt = 400;   // rows reserved per side: max(IOp(42), 400)
  int4 MaxPtT = 12;  // 2 IOp(42), or 12 when IOp(42) is 0
  // IOp(22): 0, 3 and 7 follow both directions from the transition
  // structure; the direction of the first step (values above 9 count as 0).
  bool BothSd = true;
  int4 Dir = 0;
  // The points-per-side limit broken: 200 per side with both directions,
  // 400 with one (its two-line message), or "".
  std::string Limit;
  // IOp(58) and IOp(49): IRCMax.
  bool IrcMax = false;  // units digit of IOp(58) above 0
  bool IrcMx1 = false;  // units digit 1
  bool HasE1 = false;   // IRCMax, or tens digit above 0: column 3 of the path table
  bool HasE2 = false;   // tens digit above 1: column 4
  int NIRCMx = 0;       // IRCMax rows: IOp(49) within 6 to 20 (0 or less: 6); 0 without IRCMax
  int NExtra = 2;       // header words of a path-table row
  int NPer = 3;         // vectors of NVar per row
  int4 Metric = 0;      // IOp(44): 0 and 3 atomic masses, 1 unit masses, 2 no metric; outside 0..3: 0
  // IOp(10), the source of the second derivatives, as the set-up takes it: 0
  // and 7 become 5, 3 becomes 5 after a warning (SrcWarn); outside 0..8
  // (SrcBad) an error end.  1 input triangle, 2 input triples, 4 numerical,
  // 5 the checkpoint file, 6 the input, 8 diagonal.
  int4 Source = 5;
  bool SrcWarn = false;
  bool SrcBad = false;
  bool Triple = false;    // IOp(10) 1, 3, 4, 5, 6 or 7: the trust radius starts at 0.3 rather than 0.1
  int4 Mode = 0;          // IOp(48): 0 normal, 1 show steps only, 2 energy entry, 3 hand over as finished
  int4 Restart = 0;       // IOp(35): restart from the checkpoint file; 1 keeps the counters
  bool ReadMass = false;  // IOp(45): masses from the input
};

// Decodes /IOp/ for link 115.  Pure; the driver prints Limit and ends.
RxOpt rxopt(const IOpRec& IOp);

// The path's control parameters as the set-up gives them before the input
// line of IOp(12) and the expert switch (IOp(21)): the defaults, then
// IOp(6) (capped at MaxStp), IOp(39), IOp(7), IOp(8), IOp(14), IOp(15),
// IOp(16) and IOp(17).  DXMax0 receives the trust radius before IOp(8)
// (the value the log shows); PrtF tells whether the force limit is to be
// printed (set from IOp(15), or IOp(33) > 0).
OptGrdRec optdef(const IOpRec& IOp, const RxOpt& O, int NVar, int MaxStp, real8& DXMax0, bool& PrtF);

// The points per side of the path in OG (NPtSd).  A path record written
// before that word was kept has 0 there: its count is then word 1 of the
// side bookkeeping, Side0 (the Points= it began with, 0 the default 6).
int4 npside(const OptGrdRec& OG, real8 Side0);

// The expert switch (IOp(21) not 0): trust radius and largest eigenvalue
// times 10, smallest eigenvalue divided by 10.
void expert(OptGrdRec& OG);

}  // namespace mrv
