#include "bdrys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "testing/gauleg.h"
#include "util/linalg/linalg.h"

namespace mrv {
namespace {

// hermrw against the Gauss-Hermite rules of the Jacobi matrix (Golub and
// Welsch, the eigenvalues of LAPACK's tridiagonal solver), and the values
// quoted for n = 2, 4 and 16.
TEST(Bdrys, HermiteRulesAgreeWithTheJacobiMatrix) {
  int k = 0;
  for (int n = 2; n <= 16; n += 2) {
    std::vector<double> d(n, 0.0), e(n), z(n * n);
    for (int i = 1; i < n; ++i) e[i - 1] = std::sqrt(0.5 * i);
    trieig(n, d.data(), e.data(), z.data());
    for (int i = n / 2; i < n; ++i, ++k) {
      EXPECT_NEAR(hermrw[k], d[i], 1e-14) << n << " " << i;
      EXPECT_NEAR(hermrw[36 + k], std::sqrt(std::acos(-1.0)) * z[i * n] * z[i * n], 1e-14) << n << " " << i;
    }
  }
  EXPECT_EQ(k, 36);
  EXPECT_NEAR(hermrw[0], 0.707106781186547, 1e-15);
  EXPECT_NEAR(hermrw[36], 0.886226925452758, 1e-15);
  EXPECT_NEAR(hermrw[1], 0.52464762327529, 1e-14);
  EXPECT_NEAR(hermrw[2], 1.65068012388578, 1e-14);
  EXPECT_NEAR(hermrw[37], 0.804914090005512, 1e-15);
  EXPECT_NEAR(hermrw[38], 0.0813128354472451, 1e-16);
  EXPECT_NEAR(hermrw[35], 4.68873893930581, 1e-14);
  EXPECT_NEAR(hermrw[71] / 2.65480747401118e-10, 1.0, 1e-12);
}

// F_m(X) = integral over t from 0 to 1 of t^2m exp(-X t^2), by a composite
// Gauss-Legendre rule (64 pieces of 24 points), also for X below 0.
double boys(int m, double X) {
  static std::vector<double> x, w;
  if (x.empty()) gauleg(24, x, w);
  double s = 0.0;
  const int np = 64;
  for (int p = 0; p < np; ++p)
    for (size_t i = 0; i < x.size(); ++i) {
      const double t = (p + 0.5 * (x[i] + 1.0)) / np;
      s += 0.5 / np * w[i] * std::pow(t, 2 * m) * std::exp(-X * t * t);
    }
  return s;
}

// Every tabulated rule integrates the moments F_0 .. F_(2n-1) at its
// abscissa; the layout words, the closing zeros and the quoted values
// (1/3 and 1 at X = 0, 1/792 at X = 396 for one root).
TEST(Bdrys, RysTablesHoldTheRulesOfTheBoysMoments) {
  for (int r = 0; r < 8; ++r) EXPECT_EQ(t2w2[r], 0.25);
  const double nint[8] = {100, 100, 200, 200, 400, 0, 0, 0};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(t2w2[8 + r], nint[r]);
  for (int r = 16; r < 29; ++r) EXPECT_EQ(t2w2[r], 0.0);
  int4 tail[12];
  std::memcpy(tail, &t2w2[7519], sizeof tail);
  const int4 want[12] = {103, 103, 203, 203, 403, 1, 104, 310, 919, 1731, 5, 8};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(tail[i], want[i]) << i;

  double worst = 0.0;
  for (int r = 0; r < T2Rules; ++r) {
    const int n = r + 1, N = T2Int[r];
    for (int j = -2; j < N; j += (j < 4 ? 1 : 7)) {
      const double X = t2x(j, N);
      for (int m = 0; m < 2 * n; ++m) {
        double s = 0.0;
        for (int i = 0; i < n; ++i) {
          const int at = T2Base - 1 + want[5 + r] - 1 + i * (N + 3) + (j + 2);
          const double u = t2w2[at], w2 = t2w2[at + T2WOff];
          ASSERT_GT(u, 0.0);
          ASSERT_LT(u, 1.0);
          if (i > 0) {
            ASSERT_GT(u, t2w2[at - (N + 3)]);
          }
          s += std::sqrt(w2) * std::pow(u, m);
        }
        const double f = boys(m, X);
        worst = std::max(worst, std::abs(s - f) / f);
      }
    }
    for (int i = 0; i < n; ++i) {
      const int end = T2Base - 1 + want[5 + r] - 1 + i * (N + 3) + N + 2;
      EXPECT_EQ(t2w2[end], 0.0);
      EXPECT_EQ(t2w2[end + T2WOff], 0.0);
    }
  }
  EXPECT_LT(worst, 1e-12);
  EXPECT_NEAR(t2w2[T2Base - 1 + 2], 1.0 / 3.0, 1e-14);
  EXPECT_NEAR(t2w2[T2Base - 1 + 2 + T2WOff], 1.0, 1e-14);
  EXPECT_EQ(t2x(99, 100), 396.0);
  EXPECT_NEAR(t2w2[T2Base - 1 + 101] * 792.0, 1.0, 1e-12);
}

}  // namespace
}  // namespace mrv
