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

}  // namespace

void multmv(int4 Key, int4 M, int4 N, int4 LDX, const real8* X, int4 IncV, const real8* V, real8* Y) {
  if (M <= 0) return;
  if (Key != 0) std::fill(Y, Y + M, 0.0);
  axpys(M, N, LDX, X, IncV, V, Y);
}

}  // namespace mrv
