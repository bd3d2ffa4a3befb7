/*
 * Turns the integer option words of link 115 into path options and default control parameters.
 * rxopt decodes the options once. optdef then takes its Source, Triple and MaxPtT, plus the MaxStp
 * of the sizes, to fill /OptGrd/, and the caller may apply expert afterwards. npside reads the
 * per-side point count back from a stored record.
 */
#include "rxopt.h"

#include <algorithm>

#include "morvane/iops/l115.h"
#include "util/base/digit.h"

namespace mrv {

RxOpt rxopt(const IOpRec& IOp) {
  RxOpt o;
  o.NNegEv = IOp(5);
  const int4 t9 = digit(IOp(9), 1);
  o.NoCap = (t9 == 0 && IOp(5) == 0) || t9 == 2;
  o.Restart = IOp(l115::Restart);
  // Step 25 gives 0.25 and 0 gives 0.1; a negative count leaves 0 until a value is read.
  o.StepSz = IOp(l115::Step) > 0 ? 0.01 * IOp(l115::Step) : IOp(l115::Step) == 0 ? 0.1 : 0.0;
  o.ReadStep = IOp(l115::Step) < 0 && IOp(l115::Restart) != 1;
  o.Side = IOp(l115::Points);
  // Points 450 reserves 450 rows; any count up to 400 reserves 400.
  o.MaxPt = std::max<int>(IOp(l115::Points), 400);
  o.MaxPtT = IOp(l115::Points) == 0 ? 12 : 2 * IOp(l115::Points);
  o.Dir = IOp(l115::Direction) > 9 || IOp(l115::Direction) < 0 ? 0 : IOp(l115::Direction);
  o.BothSd = IOp(l115::Direction) == 0 || IOp(l115::Direction) == 3 || IOp(l115::Direction) == 7;
  // The limit tests the raw Points, not MaxPt, so 201 with both sides stops even though 400 rows
  // are reserved.
  if (o.BothSd && IOp(l115::Points) > 200)
    o.Limit = "Maximum of 200 points on each side exceeded\n Optimization stopped.";
  else if (!o.BothSd && IOp(l115::Points) > 400)
    o.Limit = "Maximum of 400 points exceeded\n Optimization stopped.";
  const int4 u58 = digit(IOp(l115::IRCMax), 0), t58 = digit(IOp(l115::IRCMax), 1);
  o.IrcMax = u58 > 0;
  o.IrcMx1 = u58 == 1;
  o.HasE1 = o.IrcMax || t58 > 0;
  o.HasE2 = t58 > 1;
  o.NExtra = 2 + (o.HasE1 ? 1 : 0) + (o.HasE2 ? 1 : 0);
  // IOp(49) 3 or 0 gives 6, and 50 gives 20.
  o.NIRCMx = o.IrcMax ? std::clamp<int>(IOp(49) <= 0 ? 6 : IOp(49), 6, 20) : 0;
  o.Metric = IOp(44) >= 0 && IOp(44) <= 3 ? IOp(44) : 0;
  const int4 s = IOp(l115::FCSource);
  o.SrcBad = s < 0 || s > 8;
  o.SrcWarn = s == 3;
  o.Source = s == 0 || s == 7 || s == 3 ? 5 : s;
  o.Triple = s == 1 || s == 3 || s == 4 || s == 5 || s == 6 || s == 7;
  o.Mode = IOp(l115::Mode);
  o.ReadMass = IOp(45) != 0;
  return o;
}

OptGrdRec optdef(const IOpRec& IOp, const RxOpt& O, int NVar, int MaxStp, real8& DXMax0, bool& PrtF) {
  using namespace og;
  OptGrdRec g{};
  g.I[NHist] = O.Source == 4 ? 0 : -1;
  g.I[IStpNo] = 0;
  g.I[NNegEv] = IOp(5);
  g.I[MaxHst] = NVar + 1;
  g.I[NStep] = std::max(NVar + 10, 20);
  g.I[DbgPr] = IOp(lall::Print) != 0 || IOp(34) != 0 ? LTrue : 0;
  g.I[MaxPtT] = O.MaxPtT;
  g.I[NPtSd] = O.MaxPtT / 2;
  // The defaults follow the order of the first ten og::Real words; FMAXT and FSwtch are
  // overwritten below in every case.
  const real8 r[10] = {0.0003, 1.0, 0.1, 0.6, 0.0015, 0.07, 250.0, 0.0001, 0.0005, 0.0};
  for (int k = 0; k < 10; ++k) g.R[k] = r[k];
  if (O.Triple) g.R[DXMaxT] *= 3.0;
  DXMax0 = g.R[DXMaxT];
  if (IOp(l115::MaxCyc) != 0) g.I[NStep] = IOp(l115::MaxCyc);
  // The cap applies after MaxCyc, so MaxCyc 150 becomes 100 with 3 variables.
  g.I[NStep] = std::min(g.I[NStep], MaxStp);
  // The threshold follows the step size, in proportion to the default step
  // (IOp(39) = 10, 0.1): Step=10 written out is the default left out.  A
  // step size read from the input (IOp(39) < 0) leaves the threshold
  // alone: scaled by a negative count it could never be met.
  if (IOp(l115::Step) > 0) g.R[ConvF] = 3.0e-5 * IOp(l115::Step);
  if (IOp(7) != 0) g.R[ConvF] = IOp(7) / 1.0e6;
  if (IOp(8) != 0) g.R[DXMaxT] = 0.01 * IOp(8);
  g.R[FSwtch] = 1.0e-4 * IOp(14);
  const bool fset = IOp(15) > 0 && IOp(21) == 0;
  // With no limit set, or with the expert switch on, the force limit stays at 1.0e20; IOp(15) 5
  // gives 0.5.
  g.R[FMAXT] = fset ? 0.1 * IOp(15) : 1.0e20;
  PrtF = fset || IOp(lall::Print) > 0;
  if (IOp(16) != 0) g.R[EigMax] = IOp(16);
  if (IOp(17) != 0) g.R[EigMin] = 1.0 / IOp(17);
  g.R[ETol] = 1.0e-7;
  g.R[OptW12] = 1.0e-7;
  g.R[EScal] = 1.0;
  g.R[RxCoor] = 0.0;
  return g;
}

int4 npside(const OptGrdRec& OG, real8 Side0) {
  if (OG.I[og::NPtSd] > 0) return OG.I[og::NPtSd];
  const int4 s = static_cast<int4>(Side0);
  // A stored side count of 0 or less falls back to 6, and fractions are truncated.
  return s > 0 ? s : 6;
}

void expert(OptGrdRec& OG) {
  OG.R[og::DXMaxT] *= 10.0;
  OG.R[og::EigMax] *= 10.0;
  OG.R[og::EigMin] /= 10.0;
}

}  // namespace mrv
