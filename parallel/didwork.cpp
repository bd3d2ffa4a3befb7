#include "parallel/didwork.h"

#include <algorithm>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/prlin.h"
#include "parallel/prnet.h"
#include "runtime/sys/stop.h"
#include "util/base/prfrm.h"
#include "util/basis/bpack.h"
#include "util/fock/didar.h"

namespace mrv {

void didship(int Action, int Debug, int Unit, const void* In) {
  PrLinVals V;
  std::vector<int4> bi(1);
  std::vector<real8> br(1), pa(1), pb(1);
  if (Action == 1) {
    const DidIn& d = *static_cast<const DidIn*>(In);
    const long ntt = static_cast<long>(d.N) * (d.N + 1) / 2;
    V.I[1] = d.ICntrl;
    V.I[2] = d.ISpin;
    V.I[3] = d.NSet;
    V.I[5] = d.IPurD;
    V.I[6] = d.IPurF;
    V.I[7] = d.N;
    V.I[8] = B.NShell;
    V.I[9] = bnprim();
    V.L[43] = d.PB != nullptr ? -1 : 0;
    V.R[42] = d.Cutoff;
    V.R[49] = d.ExFac;
    bpack(bi, br);
    pa.assign(d.PA, d.PA + ntt);
    if (d.PB != nullptr) {
      pb.assign(d.PB, d.PB + ntt);
    } else {
      pb.clear();
    }
  }
  prlin1(Action, Debug, 0, Unit, V);
  prlin2(Action, Debug, 0, Unit, bi, br, pa, pb);
}

void didwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  const int act = Unit == 0 ? 2 : 3;
  PrLinVals V;
  prlin1(act, Debug, IPart, Unit, V);
  DidIn d;
  d.ICntrl = V.I[1];
  d.ISpin = V.I[2];
  d.NSet = V.I[3];
  d.IPurD = V.I[5];
  d.IPurF = V.I[6];
  d.N = V.I[7];
  d.Cutoff = V.R[42];
  d.ExFac = V.R[49];
  const long ntt = static_cast<long>(d.N) * (d.N + 1) / 2;
  std::vector<int4> bi(bnint(V.I[8]));
  std::vector<real8> br(bnreal(V.I[8], V.I[9])), pa(ntt), pb((V.L[43] & 1) ? ntt : 0);
  prlin2(act, Debug, IPart, Unit, bi, br, pa, pb);
  bunpack(bi, br);
  d.PA = pa.data();
  d.PB = pb.empty() ? nullptr : pb.data();

  const bool db = didfb(d.ICntrl, d.NSet);
  std::vector<real8> fa(ntt, 0.0), fb(ntt, 0.0);
  real8 st = -1.0, ex = 0.0, ec = 0.0, ectol = 0.0;
  if (Unit != 0)  // the result template
    PrLin3(3, IO.IOut, Debug, IPart, Unit, db, static_cast<int>(ntt), 0, 0, 0, 0, st, ex, ec, ectol, fa.data(),
           fb.data(), nullptr, nullptr, nullptr, nullptr, nullptr);
  PrFrame f;
  f.NProc = NLoc;
  f.NFoc = ntt;
  f.DoBeta = db;
  f.First = First;
  f.Total = Total;
  try {
    prfrm(f, X, LenMem, fa.data(), fb.data(), [&](int p, int n, real8* a, real8* b, real8* s) {
      didar(d.ICntrl, d.ISpin, d.NSet, d.IPurD, d.IPurF, d.N, d.PA, d.PB, d.Cutoff, d.ExFac, a, b, s, p, n);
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
