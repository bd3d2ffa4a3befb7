/*
 * For each column, finds the largest magnitude, then negates the whole column when the first
 * coefficient within 1.0e-8 of it is negative.
 */
#include "util/scf/fixpha.h"

#include <cmath>
#include <cstddef>

namespace mrv {

void fixpha(int4 N, int4 M, real8* C) {
  for (int4 j = 0; j < M; ++j) {
    real8* c = C + static_cast<std::size_t>(j) * N;
    real8 big = 0.0;
    for (int4 i = 0; i < N; ++i) big = std::fmax(big, std::abs(c[i]));
    for (int4 i = 0; i < N; ++i) {
      if (std::abs(c[i]) < big - 1.0e-8) continue;
      if (c[i] < 0.0)
        for (int4 k = 0; k < N; ++k) c[k] = -c[k];
      break;
    }
  }
}

}  // namespace mrv
