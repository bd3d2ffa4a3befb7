// The third and fourth quarters of one record, shared by the four routines.
#include <algorithm>
#include <cstdio>

#include "trntrn.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"

namespace mrv {

void aoline(const TrnArg& A) { std::printf(" %12d A.O.-INTEGRALS PROCESSED.\n", A.Ibf(25)); }

void chkmod(const TrnArg& A, bool Is80Closed) {
  if (A.Ibf(2) == 1) return;
  if (Is80Closed) mrverr("Raffenetti integrals not allowed in this link.");
  std::printf(" Mode value%4d is inappropriate\n", A.Ibf(2));
  lnk1e();
}

void q34(const TrnArg& A, SpCase S, int I, int J, const real8* Rec, long St, Q34Work& W, BkSink& Out) {
  const Range kr = krange(A.ITrLev, A.D, S, I, J);
  const int nk = kr.n();
  if (nk == 0) return;
  const int n = A.N;
  // The runs of every k, and the range of l they need.
  W.Runs.clear();
  W.NRun.assign(nk + 1, 0);
  for (int k = kr.f; k <= kr.l; ++k) {
    runs(A.ITrLev, A.D, S, I, J, k, W.Runs);
    W.NRun[k - kr.f + 1] = int(W.Runs.size());
  }
  if (W.Runs.empty()) return;
  int lmin = A.D.NA + 1, lmax = 0;
  for (const Run& r : W.Runs) lmin = std::min(lmin, r.L0), lmax = std::max(lmax, r.L1);
  const int nl = lmax - lmin + 1;

  // The record as the symmetric N x N matrix (lambda sigma).
  W.Sq.resize(long(n) * n);
  long p = 0;
  for (int la = 0; la < n; ++la)
    for (int si = 0; si <= la; ++si, ++p) {
      const real8 v = Rec[p * St];
      W.Sq[long(la) * n + si] = v;
      W.Sq[long(si) * n + la] = v;
    }
  // Third quarter: T(k, sigma) = sum over lambda of C(lambda, k) (ij|lambda sigma).
  W.T.resize(long(nk) * n);
  gemm('T', 'N', nk, n, n, 1.0, A.col(S.kl, kr.f), n, W.Sq.data(), n, 0.0, W.T.data(), nk);
  // Fourth quarter: R(k, l) = sum over sigma of T(k, sigma) C(sigma, l).
  W.R.resize(long(nk) * nl);
  gemm('N', 'N', nk, nl, n, 1.0, W.T.data(), nk, A.col(S.kl, lmin), n, 0.0, W.R.data(), nk);
  for (int kk = 0; kk < nk; ++kk)
    for (int r = W.NRun[kk]; r < W.NRun[kk + 1]; ++r) {
      const Run& u = W.Runs[r];
      Out.put(u.Bk, W.R.data() + kk + long(nk) * (u.L0 - lmin), u.L1 - u.L0 + 1, nk);
    }
}

}  // namespace mrv
