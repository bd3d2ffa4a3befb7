// Test helper: the Gauss-Legendre rule of N points on [-1, 1] by Newton's
// iteration on the Legendre polynomial, made apart from the library's
// rules so that tests integrating with it check those independently
// (included by tests only).
#pragma once

#include <cmath>
#include <vector>

namespace mrv {

inline void gauleg(int N, std::vector<double>& X, std::vector<double>& W) {
  X.assign(N, 0.0), W.assign(N, 0.0);
  for (int i = 0; i < N; ++i) {
    double x = std::cos(M_PI * (i + 0.75) / (N + 0.5)), dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = x;
      for (int k = 2; k <= N; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1, p1 = p2;
      }
      dp = N * (x * p1 - p0) / (x * x - 1);
      const double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-16) break;
    }
    X[i] = x, W[i] = 2 / ((1 - x * x) * dp * dp);
  }
}

}  // namespace mrv
