#include "parallel/jkwork.h"

#include <memory>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/glin.h"
#include "parallel/prship.h"
#include "util/base/errend.h"
#include "util/basis/bpack.h"
#include "util/fock/jk.h"

namespace mrv {

namespace {

constexpr int NInt = 9;

// The count of an array that travels in one transfer.
int count(long N) {
  if (N > 0x7fffffffL) mrverr("JkServ: the densities are too many to ship to a network part.");
  return static_cast<int>(N);
}

}  // namespace

void jkship(int Action, int Debug, int Unit, const void* In) {
  int4 iv[NInt] = {};
  real8 rv[1] = {0.0};
  std::vector<int4> bi(1);
  std::vector<real8> br(1);
  real8 one = 0.0;
  real8* p = &one;
  int np = 1;
  if (Action == 1) {
    const JkIn& d = *static_cast<const JkIn*>(In);
    const BRec& bs = d.Bas != nullptr ? *d.Bas : B;
    iv[0] = d.IPurD, iv[1] = d.IPurF, iv[2] = d.N, iv[3] = d.NDen, iv[4] = d.Herm;
    iv[5] = d.DoJ ? 1 : 0, iv[6] = d.DoK ? 1 : 0, iv[7] = bs.NShell, iv[8] = bnprim(bs);
    rv[0] = d.Thr;
    bpack(bs, bi, br);
    // Put and written only: the densities are read, never changed.
    p = const_cast<real8*>(d.P);
    np = count(static_cast<long>(d.NDen) * d.N * d.N);
  }
  GLinIn(Action, IO.IOut, Debug, 0, Unit, "JkServ -- IntAry", iv, NInt);
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "JkServ -- RelAry", rv, 1);
  GLinIn(Action, IO.IOut, Debug, 0, Unit, "JkServ -- BasInt", bi.data(), static_cast<int>(bi.size()));
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "JkServ -- BasRel", br.data(), static_cast<int>(br.size()));
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "JkServ -- P", p, np);
}

void jkwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  const int act = Unit == 0 ? 2 : 3;
  int4 iv[NInt] = {};
  real8 rv[1] = {0.0};
  GLinIn(act, IO.IOut, Debug, IPart, Unit, "JkServ -- IntAry", iv, NInt);
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "JkServ -- RelAry", rv, 1);
  std::vector<int4> bi(bnint(iv[7]));
  std::vector<real8> br(bnreal(iv[7], iv[8]));
  GLinIn(act, IO.IOut, Debug, IPart, Unit, "JkServ -- BasInt", bi.data(), static_cast<int>(bi.size()));
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "JkServ -- BasRel", br.data(), static_cast<int>(br.size()));
  auto bs = std::make_unique<BRec>();
  bunpack(bi, br, *bs);
  JkIn d;
  d.Bas = bs.get();
  d.IPurD = iv[0], d.IPurF = iv[1], d.N = iv[2], d.NDen = iv[3], d.Herm = iv[4];
  d.DoJ = iv[5] != 0, d.DoK = iv[6] != 0;
  d.Thr = rv[0];
  std::vector<real8> p(static_cast<size_t>(d.NDen) * d.N * d.N);
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "JkServ -- P", p.data(), count(static_cast<long>(p.size())));
  d.P = p.data();

  const long len = jklen(d);
  std::vector<real8> out(len, 0.0);
  PrFrame f = jkfrm(NLoc, len);
  f.First = First;
  f.Total = Total;
  PrWRes res;
  res.NFoc = len;
  res.FA = out.data();
  prwrun(Debug, Unit, IPart, f, X, LenMem, res, false,
         [&](int p, int n, real8* a, real8*, real8* s) { jkpart(d, a, s, p, n); });
}

}  // namespace mrv
