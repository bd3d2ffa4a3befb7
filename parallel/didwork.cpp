/*
 * Moves the DIDAR work type's inputs between master and workers and runs its parts on a worker.
 * didship takes values from the caller's DidIn only on Action 1 and hands them with the densities
 * to prbship. didwork reads them back through prbread, rebuilds a DidIn with didvals, and lets
 * prwrun call didar for each range of parts.
 */
#include "parallel/didwork.h"

#include <vector>

#include "util/fock/didar.h"

namespace mrv {

void didvals(const PrMove& M, PrLinVals& V, DidIn& D) {
  M.i(V.I[1], D.ICntrl);
  prbvals(M, V, D);
  M.r(V.R[42], D.Cutoff);
  M.r(V.R[49], D.ExFac);
}

void didship(int Action, int Debug, int Unit, const void* In) {
  PrLinVals V;
  DidIn d;
  if (Action == 1) {
    d = *static_cast<const DidIn*>(In);
    didvals(PrMove{true}, V, d);
  }
  prbship(Action, Debug, Unit, V, d.N, d.PA, d.PB);
}

void didwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  PrBasRd r;
  prbread(Debug, Unit, IPart, r);
  DidIn d;
  didvals(PrMove{false}, r.V, d);
  d.PA = r.PA.data();
  d.PB = r.pb();
  // Packed lower triangle: N = 4 gives 4*5/2 = 10 elements for each of FA and FB.
  const long ntt = static_cast<long>(d.N) * (d.N + 1) / 2;
  std::vector<real8> fa(ntt, 0.0), fb(ntt, 0.0);
  PrWRes res;
  res.DoBeta = didfb(d.ICntrl, d.NSet);
  res.NFoc = ntt;
  res.FA = fa.data();
  res.FB = fb.data();
  PrFrame f;
  f.NProc = NLoc;
  f.NFoc = ntt;
  f.DoBeta = res.DoBeta;
  f.First = First;
  f.Total = Total;
  prwrun(Debug, Unit, IPart, f, X, LenMem, res, false, [&](int p, int n, real8* a, real8* b, real8* s) {
    didar(d.ICntrl, d.ISpin, d.NSet, d.IPurD, d.IPurF, d.N, d.PA, d.PB, d.Cutoff, d.ExFac, a, b, s, p, n);
  });
}

}  // namespace mrv
