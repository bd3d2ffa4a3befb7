// multmv: a matrix-vector product whose sums come out the same to the last
// bit however they are split (compiled without contracting a product and
// a sum into one operation; util/linalg/CMakeLists.txt).
#include <algorithm>

#include "util/linalg/linalg.h"

namespace mrv {

namespace {

__attribute__((target_clones("avx512f", "avx2", "default"))) void axpys(long M, long N, long LDX, const real8* X,
                                                                        long IncV, const real8* V, real8* Y) {
  for (long q = 0; q < N; ++q) {
    const real8 c = V[q * IncV];
    const real8* x = X + q * LDX;
    for (long p = 0; p < M; ++p) Y[p] += x[p] * c;
  }
}

__attribute__((target_clones("avx512f", "avx2", "default"))) void axpym(long M, long N, long K, long LDX,
                                                                        const real8* X, const real8* V, long LDV,
                                                                        real8* Y, long LDY) {
  // Four columns of Y at a time: each column of X is read once for them.
  long j = 0;
  for (; j + 4 <= K; j += 4) {
    real8* y0 = Y + j * LDY;
    real8* y1 = y0 + LDY;
    real8* y2 = y1 + LDY;
    real8* y3 = y2 + LDY;
    const real8* v = V + j * LDV;
    for (long q = 0; q < N; ++q) {
      const real8 c0 = v[q], c1 = v[LDV + q], c2 = v[2 * LDV + q], c3 = v[3 * LDV + q];
      const real8* x = X + q * LDX;
      for (long p = 0; p < M; ++p) {
        const real8 xp = x[p];
        y0[p] += xp * c0;
        y1[p] += xp * c1;
        y2[p] += xp * c2;
        y3[p] += xp * c3;
      }
    }
  }
  for (; j < K; ++j) axpys(M, N, LDX, X, 1, V + j * LDV, Y + j * LDY);
}

}  // namespace

void multmm(int4 Key, int4 M, int4 N, int4 K, int4 LDX, const real8* X, int4 LDV, const real8* V, int4 LDY, real8* Y) {
  if (M <= 0 || K <= 0) return;
  if (Key != 0)
    for (long j = 0; j < K; ++j) std::fill(Y + j * LDY, Y + j * LDY + M, 0.0);
  axpym(M, N, K, LDX, X, V, LDV, Y, LDY);
}

void multmv(int4 Key, int4 M, int4 N, int4 LDX, const real8* X, int4 IncV, const real8* V, real8* Y) {
  if (M <= 0) return;
  if (Key != 0) std::fill(Y, Y + M, 0.0);
  axpys(M, N, LDX, X, IncV, V, Y);
}

}  // namespace mrv
