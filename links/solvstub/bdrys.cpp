#include "bdrys.h"

#include <cmath>
#include <cstring>

#include "util/ints/rpolx.h"

extern "C" {
double hermrw[72];
double t2w2[7525];
}

namespace mrv {

void bdrys() {
  // The Hermite rules: the upper half of each symmetric rule, each node
  // polished by Newton's iteration on the orthonormal Hermite polynomial
  // p_n (p_n' = sqrt(2n) p_(n-1)), its weight 1 / sum over k < n of p_k^2.
  int4 k = 0;
  for (int n = 2; n <= 16; n += 2) {
    const double *x, *w;
    gauher(n, x, w);
    for (int i = n / 2; i < n; ++i, ++k) {
      double t = x[i], sum = 0.0;
      for (int it = 0; it < 3; ++it) {
        double p0 = 0.0, p1 = 1.0 / std::sqrt(std::sqrt(std::acos(-1.0)));
        sum = p1 * p1;
        for (int m = 0; m < n; ++m) {
          const double p2 = std::sqrt(2.0 / (m + 1)) * t * p1 - std::sqrt(static_cast<double>(m) / (m + 1)) * p0;
          p0 = p1, p1 = p2;
          if (m + 1 < n) sum += p1 * p1;
        }
        t -= p1 / (std::sqrt(2.0 * n) * p0);
      }
      hermrw[k] = t, hermrw[36 + k] = 1.0 / sum;
    }
  }
  std::memset(t2w2, 0, sizeof t2w2);
  for (int4 r = 0; r < 8; ++r) t2w2[r] = T2Scale;
  // One segment per root, N + 2 grid points and a closing 0.
  int4 seg = 0, first[T2Rules]{}, lseg[T2Rules]{};
  for (int4 r = 0; r < T2Rules; ++r) {
    const int4 n = r + 1, N = T2Int[r];
    t2w2[8 + r] = N;
    first[r] = seg + 1;
    lseg[r] = N + 3;
    for (int4 j = -2; j < N; ++j) {
      const real8 X = t2x(j, N);
      double u[RysMax], w[RysMax];
      // The two points before X = 0 by the reference procedure, which
      // takes a weight exp(-X t^2) growing in t as well.
      if (X < 0.0)
        rysref(n, X, u, w);
      else
        rpolx(n, X, u, w);
      for (int4 i = 0; i < n; ++i) {
        const int4 at = T2Base - 1 + seg + i * (N + 3) + (j + 2);
        t2w2[at] = u[i];
        t2w2[at + T2WOff] = w[i] * w[i];
      }
    }
    seg += n * (N + 3);
  }
  // Twelve 4-byte integers: the segment lengths, the first segments, the
  // rules tabulated and the rules provided for.
  int4 tail[12];
  for (int4 r = 0; r < T2Rules; ++r) tail[r] = lseg[r], tail[5 + r] = first[r];
  tail[10] = T2Rules, tail[11] = 8;
  std::memcpy(&t2w2[7519], tail, sizeof tail);
}

// The tables exist from the program's start.
extern const bool BdrysLd = (bdrys(), true);

}  // namespace mrv
