// The Rys second-derivative pass (ddphnx): the loop over the canonical
// shell quartets of the first-derivative pass, each quartet's 78 second
// derivatives (FCQ) from its primitive quartets, completed by
// translational invariance and added into the force constants (dd2sum).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "intderiv.h"
#include "qloop.h"
#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/prfrm.h"
#include "util/basis/purtab.h"
#include "util/fock/prsmsu.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/ints/fockjs.h"
#include "util/ints/rpolx.h"

namespace mrv {

namespace {

// Completes FCQ by translational invariance: the elements of centre D are
// minus the sums over A, B, C.
void fcqinv(double* FCQ) {
  double m[12][12];
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s) m[r][s] = m[s][r] = FCQ[fcqw(r + 1, s + 1) - 1];
  for (int d = 0; d < 3; ++d)
    for (int e = 0; e < 3; ++e) {
      double dd = 0.0;
      for (int x = 0; x < 3; ++x) {
        double s = 0.0;
        for (int y = 0; y < 3; ++y) {
          s += m[4 * d + x][4 * e + y];
          dd += m[4 * d + x][4 * e + y];
        }
        m[4 * d + x][4 * e + 3] = -s;
        m[4 * e + 3][4 * d + x] = -s;
      }
      m[4 * d + 3][4 * e + 3] = dd;
    }
  for (int r = 0; r < 12; ++r)
    for (int s = r; s < 12; ++s) FCQ[fcqw(r + 1, s + 1) - 1] = m[r][s];
}

}  // namespace

void ddqrt(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
           const std::vector<double>& Q, real8* FC, long& NQuart) {
  RysCom R;
  rysini(R, P.ICutMd, false);
  std::vector<double> dq(static_cast<size_t>(std::pow(cmplst(3) - cmpfst(3) + 1, 4)));
  DDWork W;
  double fcq[78] = {}, img[78];
  auto prim = [&](int IPatt, int NRoots, const double*, const double* Wr, double, double PreF) {
    int cnt = 0;
    DDPrim(R, IPatt, NRoots, cnt, Wr, PreF, W);
    DDAsm(R, IPatt, cnt, W, PreF, fcq);
  };
  auto done = [&](const int (&)[4], const int (&A)[4], int, const int* JOp, int NOp) {
    fcqinv(fcq);
    dd2sum(A[0], A[1], A[2], A[3], fcq, FC);
    // The images of the quartet under the operations that stand for them.
    for (int g = 0; g < NOp; ++g) {
      const int op = JOp[g];
      const int* sg = &P.Sym.ISgn[3 * op];
      const int* mp = &P.Sym.IAtMap[static_cast<size_t>(op) * P.NAtoms];
      dd2sym(sg[0] * sg[1], sg[0] * sg[2], sg[1] * sg[2], fcq, img);
      dd2sum(mp[A[0] - 1], mp[A[1] - 1], mp[A[2] - 1], mp[A[3] - 1], img, FC);
    }
    std::fill(fcq, fcq + 78, 0.0);
  };
  qloop(P, Units, Dm, Q, 2, R, dq.data(), NQuart, [](int) { return false; }, prim, done);
}

void ddphnx(const D1Pass& P, real8* FCStep) {
  if (B.MaxTyp > 3) mrverr("MaxTyp>3 in DPhnix.");
  const long nat3 = 3L * P.NAtoms, nf = nat3 * (nat3 + 1) / 2;
  {
    RysCom r;
    rysini(r, P.ICutMd, ipsave(0) == 0);
  }
  std::vector<real8> fc(nf, 0.0);
  d1run(P, "ddphnx", "two-electron second derivatives", nf, fc.data(),
        [&](const std::vector<std::array<int, 2>>& U, const std::vector<double>& Dm, const std::vector<double>& Q,
            real8* F) {
          long n = 0;
          ddqrt(P, U, Dm, Q, F, n);
        });
  for (long k = 0; k < nf; ++k) FCStep[k] += fc[k];
  rysset(-1, P.IPrint > 0 || ipsave(0) == 0 ? 1 : 0);
}

}  // namespace mrv
