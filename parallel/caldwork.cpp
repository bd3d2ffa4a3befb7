/*
 * Ships the inputs of a quadrature run to another process and runs the run's parts there. On the
 * sending side, cdship copies the scalars into the control arrays through cdvals, adds the basis
 * shell and primitive counts and a beta-density flag, and packs the basis. It then moves the
 * control values and the arrays with the given Action. caldev reads them back in the same order,
 * unpacks the basis and runs its parts through the frame into nfoc sums.
 */
#include "parallel/caldwork.h"

#include <algorithm>
#include <string>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/glin.h"
#include "parallel/prlin.h"
#include "parallel/prship.h"
#include "util/base/errend.h"
#include "util/base/prfrm.h"
#include "util/basis/bpack.h"
#include "util/dft/caldft.h"

namespace mrv {

namespace {
// Caps how many functional numbers are shipped: IntAry holds their count in entry 8 and the
// numbers in entries 9 to 16.
constexpr int MaxIds = 8;
}

void cdlin1(int Action, int Debug, int IPart, int Unit, CalDVals& V) {
  GLinIn(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- IntAry", V.I, 27);
  GLinRe(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- RelAry", V.R, 6);
  GLinLo(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- LogAry", V.L, 2);
}

void cdvals(const PrMove& M, CalDVals& V, CalDIn& D, XCFun& F) {
  M.i(V.I[0], D.Code);
  M.i(V.I[1], D.NAtoms);
  M.i(V.I[2], D.NSpin);
  M.i(V.I[3], D.NB);
  M.i(V.I[4], D.IDeriv);
  M.list(V.I[7], V.I + 8, MaxIds, F.Ids);
  M.r(V.R[0], F.ExxFrac);
  M.l(V.L[0], F.GGA);
}

namespace {

// The arrays of a quadrature run: the atomic numbers, the coordinates, /B/
// packed (BI and BR, sized by the caller), the densities (Pb only with a
// second spin).
void cdarrs(const PrArr& A, CalDIn& D, std::vector<int4>& IAn, std::vector<real8>& C, std::vector<int4>& BI,
            std::vector<real8>& BR, std::vector<real8>& Pa, std::vector<real8>& Pb) {
  const long nsq = static_cast<long>(D.NB) * D.NB;
  A.in("CalDFT -- IAn", D.IAn, D.NAtoms, IAn);
  A.re("CalDFT -- C", D.C, 3 * D.NAtoms, C);
  const int4* bi = BI.data();
  const real8* br = BR.data();
  A.in("CalDFT -- BasInt", bi, static_cast<int>(BI.size()), BI);
  A.re("CalDFT -- BasRel", br, static_cast<int>(BR.size()), BR);
  A.re("CalDFT -- Pa", D.Pa, static_cast<int>(nsq), Pa);
  A.re("CalDFT -- Pb", D.Pb, D.NSpin == 2 ? static_cast<int>(nsq) : 0, Pb);
}

}  // namespace

void cdship(int Action, int Debug, int Unit, const void* In) {
  CalDVals v;
  CalDIn d;
  XCFun f;
  std::vector<int4> bi(1);
  std::vector<real8> br(1);
  if (Action == 1) {
    d = *static_cast<const CalDIn*>(In);
    f = *d.F;
    // Checked before cdvals, because the list move has room for at most MaxIds numbers after the
    // count.
    if (static_cast<int>(f.Ids.size()) > MaxIds) mrverr("CalDSu: too many functional components to ship.");
    cdvals(PrMove{true}, v, d, f);
    v.I[5] = B.NShell;
    v.I[6] = bnprim();
    v.L[1] = d.NSpin == 2 ? -1 : 0;
    bpack(bi, br);
  }
  cdlin1(Action, Debug, 0, Unit, v);
  std::vector<int4> none;
  std::vector<real8> noner;
  cdarrs(PrArr{Action, Debug, 0, Unit}, d, none, noner, bi, br, noner, noner);
}

void caldev(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  const int act = Unit == 0 ? 2 : 3;
  CalDVals v;
  cdlin1(act, Debug, IPart, Unit, v);
  CalDIn in;
  XCFun f;
  cdvals(PrMove{false}, v, in, f);
  in.F = &f;
  // The packed buffers are sized from the shipped shell and primitive counts before cdarrs,
  // because cdarrs reads as many values as each buffer holds.
  std::vector<int4> ian, bi(bnint(v.I[5]));
  std::vector<real8> c, br(bnreal(v.I[5], v.I[6])), pa, pb;
  cdarrs(PrArr{act, Debug, IPart, Unit}, in, ian, c, bi, br, pa, pb);
  bunpack(bi, br);
  const long nfoc = caldnfoc(in.NB, in.NSpin, in.IDeriv, in.NAtoms);
  std::vector<real8> res(nfoc, 0.0);
  PrWRes r;
  r.NFoc = nfoc;
  r.FA = res.data();
  real8 integral = -1.0;
  // The worker's scratch is its own: only the regions go into X.
  PrFrame fr = caldfrm(NLoc, nfoc, 0, &integral);
  fr.First = First;
  fr.Total = Total;
  prwrun(Debug, Unit, IPart, fr, X, LenMem, r, true, [&](int p, int n, real8* fa, real8*, real8* s) {
    // Only the first part of this worker's range gets the tolerance pointer, so r.EcTol is written
    // once.
    caldpart(in, p, n, fa, s, p == First ? &r.EcTol : nullptr);
  });
}

}  // namespace mrv
