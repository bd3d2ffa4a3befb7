#include "parallel/rfwork.h"

#include <algorithm>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/glin.h"
#include "parallel/prlin.h"
#include "parallel/prnet.h"
#include "runtime/sys/stop.h"
#include "util/base/errend.h"
#include "util/base/prfrm.h"
#include "util/basis/basisset.h"
#include "util/basis/bpack.h"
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
  std::vector<int4> bi(1);
  std::vector<real8> br(1), pa(1), pb(1);
  real8 one = 0.0;
  real8 *r1 = &one, *r2 = &one;
  int n1 = 1, n2 = 1;
  if (Action == 1) {
    const RfIn& d = *static_cast<const RfIn*>(In);
    const long ntt = static_cast<long>(d.N) * (d.N + 1) / 2;
    V.I[1] = d.IForm;
    V.I[2] = d.ISpin;
    V.I[3] = d.NSet;
    V.I[5] = d.IPurD;
    V.I[6] = d.IPurF;
    V.I[7] = d.N;
    V.I[8] = B.NShell;
    V.I[9] = bnprim();
    V.L[43] = d.PB != nullptr ? -1 : 0;
    bpack(bi, br);
    pa.assign(d.PA, d.PA + ntt);
    if (d.PB != nullptr) {
      pb.assign(d.PB, d.PB + ntt);
    } else {
      pb.clear();
    }
    // Put and written only: the arrays are read, never changed.
    n1 = rfcount(d.IForm);
    n2 = d.ISpin == 1 ? n1 : 0;
    r1 = const_cast<real8*>(d.R1);
    r2 = const_cast<real8*>(d.R2);
  }
  prlin1(Action, Debug, 0, Unit, V);
  prlin2(Action, Debug, 0, Unit, bi, br, pa, pb);
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "PrmRaf -- R1", r1, n1);
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "PrmRaf -- R2", r2, n2);
}

void rfwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  const int act = Unit == 0 ? 2 : 3;
  PrLinVals V;
  prlin1(act, Debug, IPart, Unit, V);
  RfIn d;
  d.IForm = V.I[1];
  d.ISpin = V.I[2];
  d.NSet = V.I[3];
  d.IPurD = V.I[5];
  d.IPurF = V.I[6];
  d.N = V.I[7];
  const long ntt = static_cast<long>(d.N) * (d.N + 1) / 2;
  std::vector<int4> bi(bnint(V.I[8]));
  std::vector<real8> br(bnreal(V.I[8], V.I[9])), pa(ntt), pb((V.L[43] & 1) ? ntt : 0);
  prlin2(act, Debug, IPart, Unit, bi, br, pa, pb);
  bunpack(bi, br);
  const int n1 = rfcount(d.IForm);
  std::vector<real8> r1(n1), r2(d.ISpin == 1 ? n1 : 0);
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "PrmRaf -- R1", r1.data(), n1);
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "PrmRaf -- R2", r2.data(), static_cast<int>(r2.size()));
  d.R1 = r1.data();
  d.R2 = r2.empty() ? nullptr : r2.data();
  d.PA = pa.data();
  d.PB = pb.empty() ? nullptr : pb.data();

  const bool db = d.ISpin == 1;
  std::vector<real8> fa(ntt, 0.0), fb(ntt, 0.0);
  real8 st = -1.0, ex = 0.0, ec = 0.0, ectol = 0.0;
  if (Unit != 0)  // the result template
    PrLin3(3, IO.IOut, Debug, IPart, Unit, db, static_cast<int>(ntt), 0, 0, 0, 0, st, ex, ec, ectol, fa.data(),
           fb.data(), nullptr, nullptr, nullptr, nullptr, nullptr);
  PrFrame f;
  f.Name = "PrRfSu";
  f.Width = 3;
  f.MainFail = "Main PrmRaf process failed!";
  f.NProc = NLoc;
  f.NFoc = ntt;
  f.DoBeta = db;
  f.First = First;
  f.Total = Total;
  try {
    prfrm(f, X, LenMem, fa.data(), db ? fb.data() : nullptr, [&](int p, int n, real8* a, real8* b, real8* s) {
      prmraf(d.IForm, d.ISpin, d.NSet, d.IPurD, d.IPurF, d.N, d.R1, d.R2, d.PA, d.PB, a, b, s, p, n);
    });
    st = DidDone;
  } catch (const ErrorEnd&) {
    // The part failed (its message is out): the master reports it.
    st = -1.0;
    std::fill(fa.begin(), fa.end(), 0.0);
    std::fill(fb.begin(), fb.end(), 0.0);
  }
  if (Unit != 0) subpturn(Unit);
  PrLin3(1, IO.IOut, Debug, IPart, Unit, db, static_cast<int>(ntt), 0, 0, 0, 0, st, ex, ec, ectol, fa.data(), fb.data(),
         nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace mrv
