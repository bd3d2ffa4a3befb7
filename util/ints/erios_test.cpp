#include "util/ints/erios.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mrv {
namespace {

// The Boys function against its power series summed in long double,
// F_m(T) = exp(-T) sum_i (2T)^i / ((2m+1)(2m+3)...(2m+2i+1)), on both sides
// of every switch of the evaluation (grid midpoints, the end of the table).
TEST(Boys, AgreesWithTheSeries) {
  const double ts[] = {0.0,   1e-9, 0.04,  0.05,  0.37, 1.0,   2.55, 7.3,
                       19.95, 33.3, 59.94, 59.99, 60.0, 60.01, 75.0, 200.0};
  for (double t : ts) {
    double f[9];
    boysf(8, t, f);
    for (int m = 0; m <= 8; ++m) {
      long double term = 1.0L / (2 * m + 1), sum = term;
      for (int i = 0; i < 20000 && term > 1e-24L * sum; ++i) {
        term *= 2.0L * t / (2 * m + 2 * i + 3);
        sum += term;
      }
      const double ref = static_cast<double>(std::exp(-static_cast<long double>(t)) * sum);
      EXPECT_NEAR(f[m], ref, 2e-15 * ref) << "m=" << m << " T=" << t;
    }
  }
}

}  // namespace
}  // namespace mrv
