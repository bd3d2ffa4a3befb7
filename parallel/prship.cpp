#include "parallel/prship.h"

#include <algorithm>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/prnet.h"
#include "sys/stop.h"
#include "util/basis/bpack.h"

namespace mrv {

void prbship(int Action, int Debug, int Unit, const PrBasIn* In, PrLinVals& V) {
  std::vector<int4> bi(1);
  std::vector<real8> br(1), pa(1), pb(1);
  if (Action == 1) {
    const PrBasIn& d = *In;
    const long ntt = static_cast<long>(d.N) * (d.N + 1) / 2;
    V.I[1] = d.I1;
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
  }
  prlin1(Action, Debug, 0, Unit, V);
  prlin2(Action, Debug, 0, Unit, bi, br, pa, pb);
}

void prbread(int Debug, int Unit, int IPart, PrBasRd& R) {
  const int act = Unit == 0 ? 2 : 3;
  PrLinVals& V = R.V;
  prlin1(act, Debug, IPart, Unit, V);
  PrBasIn& d = R.In;
  d.I1 = V.I[1];
  d.ISpin = V.I[2];
  d.NSet = V.I[3];
  d.IPurD = V.I[5];
  d.IPurF = V.I[6];
  d.N = V.I[7];
  const long ntt = static_cast<long>(d.N) * (d.N + 1) / 2;
  std::vector<int4> bi(bnint(V.I[8]));
  std::vector<real8> br(bnreal(V.I[8], V.I[9]));
  R.PA.assign(ntt, 0.0);
  R.PB.assign((V.L[43] & 1) ? ntt : 0, 0.0);
  prlin2(act, Debug, IPart, Unit, bi, br, R.PA, R.PB);
  bunpack(bi, br);
  d.PA = R.PA.data();
  d.PB = R.PB.empty() ? nullptr : R.PB.data();
}

void prwrun(int Debug, int Unit, int IPart, const PrFrame& F, real8* X, long LenMem, PrWRes& R, bool Clear,
            const PartFn& Part) {
  const int nfoc = static_cast<int>(R.NFoc);
  real8 st = -1.0;
  if (Unit != 0)  // the result template
    PrLin3(3, IO.IOut, Debug, IPart, Unit, R.DoBeta, nfoc, 0, 0, 0, 0, st, R.Ex, R.Ec, R.EcTol, R.FA, R.FB, nullptr,
           nullptr, nullptr, nullptr, nullptr);
  auto zero = [&] {
    std::fill(R.FA, R.FA + R.NFoc, 0.0);
    if (R.FB != nullptr) std::fill(R.FB, R.FB + R.NFoc, 0.0);
  };
  try {
    if (Clear) zero();
    prfrm(F, X, LenMem, R.FA, R.FB, Part);
    st = F.Integral != nullptr ? *F.Integral : DidDone;
  } catch (const ErrorEnd&) {
    // The part failed (its message is out): the master reports it.
    st = -1.0;
    zero();
  }
  if (Unit != 0) subpturn(Unit);
  PrLin3(1, IO.IOut, Debug, IPart, Unit, R.DoBeta, nfoc, 0, 0, 0, 0, st, R.Ex, R.Ec, R.EcTol, R.FA, R.FB, nullptr,
         nullptr, nullptr, nullptr, nullptr);
}

}  // namespace mrv
