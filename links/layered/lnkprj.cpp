#include "lnkprj.h"

#include <algorithm>

#include "util/linalg/unrafp.h"

namespace mrv {

void PrjGrd(int CopyIn, int CopyOut, int NAtoms, const int4* Map, const real8* G, real8* X, real8* Y) {
  const long n3 = 3L * NAtoms;
  if (CopyIn % 2 != 0)
    std::copy(X, X + n3, Y);
  else
    for (long k = 0; k < n3; ++k) Y[k] += X[k];
  for (int i = 0; i < NAtoms; ++i) {
    if (Map[i] == 0) continue;
    const real8 w = 1.0 - G[i];
    const long m = Map[i] - 1;
    for (int a = 0; a < 3; ++a) {
      Y[3 * i + a] -= w * X[3 * i + a];
      Y[3 * m + a] += w * X[3 * i + a];
    }
  }
  if (CopyOut % 2 != 0) std::copy(Y, Y + n3, X);
}

namespace {
inline long ltp(long I, long J) { return I >= J ? I * (I - 1) / 2 + J - 1 : J * (J - 1) / 2 + I - 1; }
}  // namespace

void PrjHes(int NAtoms, const int4* Map, const real8* G, real8* H, real8* T) {
  const long n3 = 3L * NAtoms, nt = n3 * (n3 + 1) / 2;
  std::fill(T, T + nt, 0.0);
  for (int i = 0; i < NAtoms; ++i)
    for (int a = 1; a <= 3; ++a) {
      const long I = 3L * i + a, K = 3L * (Map[i] - 1) + a;
      for (int k = 0; k < NAtoms; ++k)
        for (int b = 1; b <= 3; ++b) {
          const long J = 3L * k + b, L = 3L * (Map[k] - 1) + b;
          const real8 h = H[ltp(I, J)];
          if (Map[i] != 0 && Map[k] != 0) {
            T[ltp(I, J)] += G[i] * G[k] * h;
            T[ltp(K, J)] += (1.0 - G[i]) * G[k] * h;
            T[ltp(I, L)] += G[i] * (1.0 - G[k]) * h;
            T[ltp(K, L)] += (1.0 - G[i]) * (1.0 - G[k]) * h;
          } else if (Map[i] != 0) {
            T[ltp(I, J)] += G[i] * h;
            T[ltp(K, J)] += (1.0 - G[i]) * h;
          } else if (Map[k] != 0) {
            T[ltp(I, J)] += G[k] * h;
            T[ltp(I, L)] += (1.0 - G[k]) * h;
          } else {
            T[ltp(I, J)] += h;
          }
        }
    }
  // The sweep over the full square is the sum of J^T H J over ordered
  // pairs: an off-diagonal element of the result gets each contribution
  // from (I, J) and again from (J, I), a diagonal one exactly as often as
  // the product asks (twice for the cross terms of a link atom and its
  // partner, once for the rest).  Halving the off-diagonal gives J^T H J.
  unrafp(static_cast<int4>(n3), T, H);
}

void RowCpy(int R, int NR, long N, real8* S, real8* V, int Dir) {
  for (long x = 0; x < N; ++x) {
    real8& s = S[(R - 1) + static_cast<long>(NR) * x];
    if (Dir == 0)
      V[x] = s;
    else
      s = V[x];
  }
}

void PrjPrp(int NAtoms, const int4* Map, const real8* G, real8* P, long LenP, real8* V, real8* W) {
  const long n3 = 3L * NAtoms;
  const struct {
    long first;  // 1-based word of the record
    int rows;
  } blk[] = {{5, 3}, {11 + 3 * n3, 6}, {21 + 9 * n3, 3}, {21 + 12 * n3, 3}};
  for (const auto& b : blk) {
    if (b.first - 1 + b.rows * n3 > LenP) continue;
    real8* s = P + (b.first - 1);
    for (int r = 1; r <= b.rows; ++r) {
      RowCpy(r, b.rows, n3, s, V, 0);
      PrjGrd(-1, -1, NAtoms, Map, G, V, W);
      RowCpy(r, b.rows, n3, s, V, 1);
    }
  }
}

}  // namespace mrv
