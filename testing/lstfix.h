// Helpers of link 107's tests.
#pragma once

#include <cmath>
#include <vector>

#include "morvane/types.h"

namespace mrv::lsttest {

// The distance of atoms i and j (from 0) of C (x, y, z per atom).
inline real8 dist(const std::vector<real8>& C, int i, int j) {
  real8 s = 0.0;
  for (int u = 0; u < 3; ++u) s += (C[3 * i + u] - C[3 * j + u]) * (C[3 * i + u] - C[3 * j + u]);
  return std::sqrt(s);
}

}  // namespace mrv::lsttest
