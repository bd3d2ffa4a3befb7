#include "parallel/rfwork.h"

#include <vector>

#include "morvane/records.h"
#include "parallel/glin.h"
#include "parallel/prship.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/fock/prmraf.h"
#include "util/fock/prrfsu.h"

namespace mrv {

namespace {

// The supermatrices travel as one array each; a transfer counts its
// elements in an int.
int rfcount(int IForm) {
  const long len = rflen(IForm, getnb6());
  if (len > 0x7fffffffL) mrverr("PrRfSu: the supermatrix is too large to ship to a network part.");
  return static_cast<int>(len);
}

}  // namespace

void rfship(int Action, int Debug, int Unit, const void* In) {
  PrLinVals V;
  PrBasIn c;
  real8 one = 0.0;
  real8 *r1 = &one, *r2 = &one;
  int n1 = 1, n2 = 1;
  if (Action == 1) {
    const RfIn& d = *static_cast<const RfIn*>(In);
    c = prbget(d.IForm, d);
    // Put and written only: the arrays are read, never changed.
    n1 = rfcount(d.IForm);
    n2 = d.ISpin == 1 ? n1 : 0;
    r1 = const_cast<real8*>(d.R1);
    r2 = const_cast<real8*>(d.R2);
  }
  prbship(Action, Debug, Unit, &c, V);
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "PrmRaf -- R1", r1, n1);
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "PrmRaf -- R2", r2, n2);
}

void rfwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  const int act = Unit == 0 ? 2 : 3;
  PrBasRd r;
  prbread(Debug, Unit, IPart, r);
  RfIn d;
  d.IForm = r.In.I1;
  prbset(r.In, d);
  const int n1 = rfcount(d.IForm);
  std::vector<real8> r1(n1), r2(d.ISpin == 1 ? n1 : 0);
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "PrmRaf -- R1", r1.data(), n1);
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "PrmRaf -- R2", r2.data(), static_cast<int>(r2.size()));
  d.R1 = r1.data();
  d.R2 = r2.empty() ? nullptr : r2.data();

  PrFrame f = rffrm(NLoc, d.N, d.ISpin);
  std::vector<real8> fa(f.NFoc, 0.0), fb(f.NFoc, 0.0);
  PrWRes res;
  res.DoBeta = f.DoBeta;
  res.NFoc = f.NFoc;
  res.FA = fa.data();
  res.FB = f.DoBeta ? fb.data() : nullptr;
  f.First = First;
  f.Total = Total;
  prwrun(Debug, Unit, IPart, f, X, LenMem, res, false, [&](int p, int n, real8* a, real8* b, real8* s) {
    prmraf(d.IForm, d.ISpin, d.NSet, d.IPurD, d.IPurF, d.N, d.R1, d.R2, d.PA, d.PB, a, b, s, p, n);
  });
}

}  // namespace mrv
