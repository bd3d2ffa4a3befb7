#include "parallel/rfwork.h"

#include <vector>

#include "parallel/prship.h"
#include "util/basis/basisset.h"
#include "util/fock/prmraf.h"
#include "util/fock/prrfsu.h"

namespace mrv {

namespace {

// The supermatrices travel as one array each; a transfer counts its
// elements in an int.
int rfcount(int IForm) {
  return prcount(rflen(IForm, getnb6()), "PrRfSu: the supermatrix is too large to ship to a network part.");
}

// The supermatrices R1 and, for an open shell, R2 (rflen words each; the
// count is that of the basis /B/ holds, so a worker calls it after /B/ is
// rebuilt).
void rfarrs(const PrArr& A, RfIn& D, std::vector<real8>& R1, std::vector<real8>& R2) {
  const int n1 = A.Action == 4 ? 1 : rfcount(D.IForm);
  A.re("PrmRaf -- R1", D.R1, n1, R1);
  A.re("PrmRaf -- R2", D.R2, D.ISpin == 1 ? n1 : 0, R2);
}

}  // namespace

void rfvals(const PrMove& M, PrLinVals& V, RfIn& D) {
  M.i(V.I[1], D.IForm);
  prbvals(M, V, D);
}

void rfship(int Action, int Debug, int Unit, const void* In) {
  PrLinVals V;
  RfIn d;
  if (Action == 1) {
    d = *static_cast<const RfIn*>(In);
    rfvals(PrMove{true}, V, d);
  }
  prbship(Action, Debug, Unit, V, d.N, d.PA, d.PB);
  std::vector<real8> none;
  rfarrs(PrArr{Action, Debug, 0, Unit}, d, none, none);
}

void rfwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem) {
  PrBasRd r;
  prbread(Debug, Unit, IPart, r);
  RfIn d;
  rfvals(PrMove{false}, r.V, d);
  d.PA = r.PA.data();
  d.PB = r.pb();
  std::vector<real8> r1, r2;
  rfarrs(PrArr{Unit == 0 ? 2 : 3, Debug, IPart, Unit}, d, r1, r2);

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
