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
constexpr int MaxIds = 8;
}

void cdlin1(int Action, int Debug, int IPart, int Unit, CalDVals& V) {
  GLinIn(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- IntAry", V.I, 27);
  GLinRe(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- RelAry", V.R, 6);
  GLinLo(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- LogAry", V.L, 2);
}

void cdlin2(int Action, int Debug, int IPart, int Unit, std::vector<int4>& IAn, std::vector<real8>& C,
            std::vector<int4>& BI, std::vector<real8>& BR, std::vector<real8>& Pa, std::vector<real8>& Pb) {
  auto n = [](const auto& v) { return static_cast<int>(v.size()); };
  GLinIn(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- IAn", IAn.data(), n(IAn));
  GLinRe(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- C", C.data(), n(C));
  GLinIn(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- BasInt", BI.data(), n(BI));
  GLinRe(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- BasRel", BR.data(), n(BR));
  GLinRe(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- Pa", Pa.data(), n(Pa));
  GLinRe(Action, IO.IOut, Debug, IPart, Unit, "CalDFT -- Pb", Pb.data(), n(Pb));
}

void cdship(int Action, int Debug, int Unit, const void* In) {
  CalDVals v;
  // Removal needs only the names: one element each (nothing is received).
  std::vector<int4> ian(1), bi(1);
  std::vector<real8> c(1), br(1), pa(1), pb(1);
  if (Action == 1) {
    const CalDIn& d = *static_cast<const CalDIn*>(In);
    if (static_cast<int>(d.F->Ids.size()) > MaxIds) mrverr("CalDSu: too many functional components to ship.");
    v.I[0] = d.Code;
    v.I[1] = d.NAtoms;
    v.I[2] = d.NSpin;
    v.I[3] = d.NB;
    v.I[4] = d.IDeriv;
    v.I[5] = B.NShell;
    v.I[6] = bnprim();
    v.I[7] = static_cast<int4>(d.F->Ids.size());
    for (size_t i = 0; i < d.F->Ids.size(); ++i) v.I[8 + i] = d.F->Ids[i];
    v.R[0] = d.F->ExxFrac;
    v.L[0] = d.F->GGA ? -1 : 0;
    v.L[1] = d.NSpin == 2 ? -1 : 0;
    const long nsq = static_cast<long>(d.NB) * d.NB;
    ian.assign(d.IAn, d.IAn + d.NAtoms);
    c.assign(d.C, d.C + 3L * d.NAtoms);
    bpack(bi, br);
    pa.assign(d.Pa, d.Pa + nsq);
    if (d.NSpin == 2)
      pb.assign(d.Pb, d.Pb + nsq);
    else
      pb.clear();
  }
  cdlin1(Action, Debug, 0, Unit, v);
  cdlin2(Action, Debug, 0, Unit, ian, c, bi, br, pa, pb);
}

void caldev(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  const int act = Unit == 0 ? 2 : 3;
  CalDVals v;
  cdlin1(act, Debug, IPart, Unit, v);
  const int nat = v.I[1], nspin = v.I[2], nb = v.I[3], nid = std::clamp(v.I[7], 0, MaxIds);
  const long nsq = static_cast<long>(nb) * nb;
  std::vector<int4> ian(nat), bi(bnint(v.I[5]));
  std::vector<real8> c(3L * nat), br(bnreal(v.I[5], v.I[6])), pa(nsq), pb((v.L[1] & 1) ? nsq : 0);
  cdlin2(act, Debug, IPart, Unit, ian, c, bi, br, pa, pb);
  bunpack(bi, br);
  XCFun f;
  f.Ids.assign(v.I + 8, v.I + 8 + nid);
  f.ExxFrac = v.R[0];
  f.GGA = (v.L[0] & 1) != 0;
  const CalDIn in{&f,    v.I[0], nat, ian.data(), c.data(), nspin, nb, pa.data(), pb.empty() ? nullptr : pb.data(),
                  v.I[4]};
  const long nfoc = caldnfoc(nb, nspin, in.IDeriv, nat);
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
    caldpart(in, p, n, fa, s, p == First ? &r.EcTol : nullptr);
  });
}

}  // namespace mrv
