/*
 * Turns link 918's raw inputs into typed settings: the /IOp/ options, the fixed-column parameter
 * card and the twelve-word instability record. Each function starts from its struct's defaults and
 * overwrites only what its input sets. Only srchpar checks its input, and it ends the link through
 * mrverr when the counts cannot make a fit.
 */
#include "reoopt.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "morvane/iops/iopid.h"
#include "util/base/errend.h"
#include "util/input/fxread.h"

namespace mrv {

ReoOpt reoopt(const IOpRec& IOp) {
  ReoOpt o;
  // IOp(14) carries two flags: an odd value asks for the card, and 2 or more asks for a single
  // rotation, so 3 sets both.
  o.Card = IOp(14) % 2 != 0;
  o.OneRot = IOp(14) >= 2;
  o.NoRed = IOp(17) != 0;
  o.PrtJ = IOp(31) != 0;
  o.IPrint = IOp(lall::Print);
  o.IPrt34 = IOp(34);
  return o;
}

SrchPar srchpar(const std::string* Card) {
  SrchPar p;
  // No card: every search parameter keeps its default.
  if (Card == nullptr) return p;
  const std::string& c = *Card;
  const int4 minpt = fxint(c, 1, 2, "MinPt of link 918's parameter card");
  const int4 maxpt = fxint(c, 3, 2, "MaxPt of link 918's parameter card");
  const int4 maxsrc = fxint(c, 5, 6, "MaxSrc of link 918's parameter card");
  const real8 tau = fxreal(c, 11, 20, 0, "Tau of link 918's parameter card");
  const real8 symcrt = fxreal(c, 31, 20, 0, "SymCrt of link 918's parameter card");
  // A fit needs three points or conditions; a negative count means nothing.
  if (minpt < 0 || maxsrc < 0 || maxpt < 0 || maxpt == 1 || maxpt == 2)
    mrverr("Link 918's parameter card asks for MinPt " + std::to_string(minpt) + ", MaxPt " + std::to_string(maxpt) +
           " and MaxSrc " + std::to_string(maxsrc) +
           ": the counts cannot be negative and MaxPt is 3 or more (0 keeps a default).");
  if (maxpt != 0) p.MaxPt = std::min<int4>(maxpt, 10);
  if (minpt != 0) p.MinPt = std::max<int4>(minpt, 2);
  // This comes after both counts are settled, so it compares against the final MaxPt; MinPt 9 with
  // MaxPt 5 ends as 5 and 5.
  p.MinPt = std::min(p.MinPt, p.MaxPt);
  if (maxsrc != 0) p.MaxSrc = maxsrc;
  // A zero or negative Tau falls back to the default 0.25.
  p.Tau = tau <= 0.0 ? 0.25 : tau;
  if (symcrt > 0.0) p.SymCrt = symcrt;
  return p;
}

InstRec instrec(const int4* W) {
  InstRec r;
  r.NVec = W[0];
  r.NOcA = W[1];
  r.NViA = W[2];
  r.NOcB = W[3];
  r.NViB = W[4];
  r.SkipA = W[5] % 2 != 0;
  r.SkipB = W[6] % 2 != 0;
  r.NewCpx = W[7];
  // Curv is a real8 spread over W[8] and W[9]; memcpy copies its bytes rather than reading the
  // int4 words through a cast.
  std::memcpy(&r.Curv, W + 8, sizeof r.Curv);
  r.NewSCF = W[10];
  r.NPart = W[11];
  return r;
}

}  // namespace mrv
