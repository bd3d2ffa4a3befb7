#include "nonher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/linalg/filvec.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

real8 sgnsqrt(real8 x) { return std::copysign(std::sqrt(std::abs(x)), x); }

}  // namespace

void symav(int4 N, const real8* A, real8* B) {
  for (int4 j = 0; j < N; ++j)
    for (int4 i = 0; i < N; ++i) B[wlen(j) * N + i] = 0.5 * (A[wlen(j) * N + i] + A[wlen(i) * N + j]);
}

void NHDiag(int4 N, const real8* P, real8* Q, real8* Lam, real8* U, real8* W) {
  const wlen nn = wlen(N) * N;
  if (N == 1) {
    Q[0] = sgnsqrt(Q[0]);
  } else {
    // Q^1/2 = U diag(sqrt q) U^T.
    std::vector<real8> q(N);
    for (wlen i = 0; i < nn; ++i) U[i] = Q[i];
    syevd(N, U, N, q.data());
    for (int4 i = 0; i < N; ++i) q[i] = sgnsqrt(q[i]);
    for (int4 j = 0; j < N; ++j)
      for (int4 i = 0; i < N; ++i) W[wlen(j) * N + i] = q[i] * U[wlen(i) * N + j];
    matmpy(N, N, N, U, W, Q);
  }
  // U = Q^1/2 P Q^1/2, symmetric; its eigenvectors T and eigenvalues w^2.
  matmpy(N, N, N, P, Q, W);
  matmpy(N, N, N, Q, W, U);
  if (N == 1) {
    Lam[0] = U[0];
    W[0] = 1.0;
  } else {
    symav(N, U, W);
    syevd(N, W, N, Lam);
  }
  // Right coefficients Q^1/2 T; left ones P Q^1/2 T / w.
  matmpy(N, N, N, Q, W, U);
  matmpy(N, N, N, P, U, W);
  for (int4 i = 0; i < N; ++i) {
    const real8 w = sgnsqrt(Lam[i]);
    if (w == 0.0) continue;
    for (int4 k = 0; k < N; ++k) W[wlen(i) * N + k] /= w;
  }
}

namespace {

// The roots of a basis of kinds that the matrices do not couple: the
// problem of each kind (its rows and columns of the N x N matrices) solved
// on its own by Solve(M, Rows, Lam, U, W), the roots of all kinds merged in
// increasing order (on equal values the lower kind first); the columns of
// U (and of W unless it is null) zero outside their kind.
template <class F>
void diagk(int4 N, const std::vector<int4>& Kind, real8* Lam, real8* U, real8* W, F Solve) {
  struct Root {
    real8 lam;
    int4 kind, col;
  };
  std::vector<Root> roots;
  std::vector<std::vector<int4>> rows;  // the basis vectors of each kind
  std::vector<std::vector<real8>> ub, wb;
  std::vector<int4> kinds(Kind.begin(), Kind.begin() + N);
  std::sort(kinds.begin(), kinds.end());
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  for (const int4 k : kinds) {
    std::vector<int4> r;
    for (int4 i = 0; i < N; ++i)
      if (Kind[i] == k) r.push_back(i);
    const int4 m = int4(r.size());
    std::vector<real8> lb(m), u(wlen(m) * m), w(u.size());
    Solve(m, r, lb.data(), u.data(), w.data());
    for (int4 c = 0; c < m; ++c) roots.push_back({lb[c], int4(rows.size()), c});
    rows.push_back(std::move(r));
    ub.push_back(std::move(u));
    wb.push_back(std::move(w));
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.lam < b.lam; });
  std::fill(U, U + wlen(N) * N, 0.0);
  if (W != nullptr) std::fill(W, W + wlen(N) * N, 0.0);
  for (int4 j = 0; j < N; ++j) {
    const Root& t = roots[j];
    const std::vector<int4>& r = rows[t.kind];
    const wlen m = r.size();
    Lam[j] = t.lam;
    for (wlen i = 0; i < m; ++i) {
      U[wlen(j) * N + r[i]] = ub[t.kind][wlen(t.col) * m + i];
      if (W != nullptr) W[wlen(j) * N + r[i]] = wb[t.kind][wlen(t.col) * m + i];
    }
  }
}

// The block of the N x N matrix A (by columns) on the rows and columns R.
std::vector<real8> block(int4 N, const real8* A, const std::vector<int4>& R) {
  const int4 m = int4(R.size());
  std::vector<real8> b(wlen(m) * m);
  for (int4 j = 0; j < m; ++j)
    for (int4 i = 0; i < m; ++i) b[wlen(j) * m + i] = A[wlen(R[j]) * N + R[i]];
  return b;
}

}  // namespace

void NHDiagK(int4 N, const real8* P, const real8* Q, const std::vector<int4>& Kind, real8* Lam, real8* U, real8* W) {
  diagk(N, Kind, Lam, U, W, [&](int4 M, const std::vector<int4>& R, real8* L, real8* UB, real8* WB) {
    std::vector<real8> pb = block(N, P, R), qb = block(N, Q, R);
    NHDiag(M, pb.data(), qb.data(), L, UB, WB);
  });
}

void HDiagK(int4 N, const real8* H, const std::vector<int4>& Kind, real8* Lam, real8* U) {
  diagk(N, Kind, Lam, U, nullptr, [&](int4 M, const std::vector<int4>& R, real8* L, real8* UB, real8*) {
    const std::vector<real8> hb = block(N, H, R);
    symav(M, hb.data(), UB);
    syevd(M, UB, M, L);
  });
}

int4 LRPick(int4 I, int4 R, const real8* S, std::vector<char>& Used) {
  int4 best = -1;
  real8 big = 0.0;
  for (int4 k = 0; k < R; ++k) {
    const real8 s = std::abs(S[wlen(I) * R + k]);
    if (!Used[k] && s > big) {
      big = s;
      best = k;
    }
  }
  if (best >= 0) Used[best] = 1;
  return best;
}

void NHLam(int4 NDim, int4 R, wlen N, int CoefF, int ProdF, int VecF, real8* Lam, real8* V, wlen LV) {
  tstcor(2 * N, LV, "NHLam");
  ScrFile comb(wlen(R) * N);
  matca2(NDim, R, N, CoefF, ProdF, comb.num(), V, LV);
  real8* x = V;
  real8* y = V + N;
  for (int4 k = 0; k < R; ++k) {
    fileio(2, -VecF, N, x, wlen(k) * N);
    fileio(2, -comb.num(), N, y, wlen(k) * N);
    real8 s = 0.0;
    for (wlen i = 0; i < N; ++i) s += x[i] * y[i];
    Lam[k] = s;
  }
}

void BiOrth(int IOut, int4 NDim, int4 R, int4 NSub, wlen N, int LCoefF, int RCoefF, int BasisF, const real8* Lam,
            int ProdF, int RVecF, int LVecF, real8* V, wlen LV) {
  (void)IOut;
  const wlen m = wlen(NSub) * NDim;
  std::vector<real8> rc(m), lc(m), lk(m), s(wlen(R) * R), e(R);
  fileio(2, -RCoefF, m, rc.data(), 0);
  fileio(2, -LCoefF, m, lc.data(), 0);
  // S(k, i) = <left k | right i> over the orthonormal basis.
  for (int4 i = 0; i < R; ++i)
    for (int4 k = 0; k < R; ++k) s[wlen(i) * R + k] = sprod(NDim, lc.data() + wlen(k) * NDim, rc.data() + wlen(i) * NDim);
  std::vector<char> used(R, 0);
  lk = lc;
  for (int4 i = 0; i < R; ++i) {
    const int4 k = LRPick(i, R, s.data(), used);
    if (k < 0) mrverr("Unable to match L and R vectors in BiOrth.");
    const real8 sv = s[wlen(i) * R + k];
    const real8 f = 1.0 / std::sqrt(std::abs(sv));
    for (int4 j = 0; j < NDim; ++j) {
      rc[wlen(i) * NDim + j] *= f;
      lk[wlen(i) * NDim + j] = std::copysign(f, sv) * lc[wlen(k) * NDim + j];
    }
  }
  auto expand = [&](std::vector<real8>& r, std::vector<real8>& l) {
    fileio(1, -RCoefF, wlen(R) * NDim, r.data(), 0);
    fileio(1, -LCoefF, wlen(R) * NDim, l.data(), 0);
    matca2(NDim, R, N, RCoefF, BasisF, RVecF, V, LV);
    matca2(NDim, R, N, LCoefF, BasisF, LVecF, V, LV);
  };
  expand(rc, lk);
  // The expectation value of the first matrix for R_i is w_i once the
  // pair is normalised; what is left over is spread over the pair.
  NHLam(NDim, R, N, RCoefF, ProdF, RVecF, e.data(), V, LV);
  for (int4 i = 0; i < R; ++i) {
    const real8 z = e[i] / std::sqrt(std::abs(Lam[i]));
    const real8 err = std::abs(std::abs(z) - 1.0);
    if (!(err < 1e-6)) std::printf(" Renormalizing I=%3d Err=%9.2E\n", i + 1, err);
    const real8 r = std::sqrt(std::abs(z));
    for (int4 j = 0; j < NDim; ++j) {
      rc[wlen(i) * NDim + j] /= r;
      lc[wlen(i) * NDim + j] = r * lk[wlen(i) * NDim + j];
    }
  }
  expand(rc, lc);
}

}  // namespace mrv
