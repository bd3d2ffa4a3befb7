/*
 * Ships the inputs of a direct Coulomb and exchange run to network workers and computes parts of
 * it there. jkship sends nine control integers, one threshold, the packed basis and the densities
 * under JkServ tuple names. jkwork receives them in the same order and rebuilds a basis record of
 * its own from the packed arrays. It then runs its parts through prwrun into a buffer of jklen
 * words.
 */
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

// Seven scalar inputs from jkvals, plus the basis shell and primitive counts in slots 7 and 8,
// which size the packed basis arrays on the worker.
constexpr int NInt = 9;

// The arrays of a run: the basis record packed (BI and BR, sized by the
// caller) and the densities.
void jkarrs(const PrArr& A, JkIn& D, std::vector<int4>& BI, std::vector<real8>& BR, std::vector<real8>& P) {
  const int4* bi = BI.data();
  const real8* br = BR.data();
  A.in("JkServ -- BasInt", bi, static_cast<int>(BI.size()), BI);
  A.re("JkServ -- BasRel", br, static_cast<int>(BR.size()), BR);
  // For action 4 one element is enough, since removal stores nothing. Otherwise NDen*N*N is formed
  // in long and passed to prcount with the message for a density set too large to ship.
  const int np = A.Action == 4 ? 1
                               : prcount(static_cast<long>(D.NDen) * D.N * D.N,
                                         "JkServ: the densities are too many to ship to a network part.");
  A.re("JkServ -- P", D.P, np, P);
}

}  // namespace

void jkvals(const PrMove& M, int4* IV, real8* RV, JkIn& D) {
  M.i(IV[0], D.IPurD);
  M.i(IV[1], D.IPurF);
  M.i(IV[2], D.N);
  M.i(IV[3], D.NDen);
  M.i(IV[4], D.Herm);
  M.i(IV[5], D.DoJ);
  M.i(IV[6], D.DoK);
  M.r(RV[0], D.Thr);
}

void jkship(int Action, int Debug, int Unit, const void* In) {
  int4 iv[NInt] = {};
  real8 rv[1] = {0.0};
  std::vector<int4> bi(1);
  std::vector<real8> br(1);
  JkIn d;
  if (Action == 1) {
    d = *static_cast<const JkIn*>(In);
    // A null Bas means the global basis record B is shipped.
    const BRec& bs = d.Bas != nullptr ? *d.Bas : B;
    jkvals(PrMove{true}, iv, rv, d);
    iv[7] = bs.NShell, iv[8] = bnprim(bs);
    bpack(bs, bi, br);
  }
  GLinIn(Action, IO.IOut, Debug, 0, Unit, "JkServ -- IntAry", iv, NInt);
  GLinRe(Action, IO.IOut, Debug, 0, Unit, "JkServ -- RelAry", rv, 1);
  std::vector<real8> none;
  jkarrs(PrArr{Action, Debug, 0, Unit}, d, bi, br, none);
}

void jkwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  // In the tuple space (Unit 0) the worker reads with action 2, so the tuples stay for the other
  // workers; on a transfer unit it uses 3.
  const int act = Unit == 0 ? 2 : 3;
  int4 iv[NInt] = {};
  real8 rv[1] = {0.0};
  GLinIn(act, IO.IOut, Debug, IPart, Unit, "JkServ -- IntAry", iv, NInt);
  GLinRe(act, IO.IOut, Debug, IPart, Unit, "JkServ -- RelAry", rv, 1);
  JkIn d;
  jkvals(PrMove{false}, iv, rv, d);
  // Sized from the shipped shell and primitive counts before the packed arrays are received into
  // them.
  std::vector<int4> bi(bnint(iv[7]));
  std::vector<real8> br(bnreal(iv[7], iv[8])), p;
  jkarrs(PrArr{act, Debug, IPart, Unit}, d, bi, br, p);
  // The basis lives on the heap for the whole run and d.Bas points at it, so the worker's global B
  // is left unchanged.
  auto bs = std::make_unique<BRec>();
  bunpack(bi, br, *bs);
  d.Bas = bs.get();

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
