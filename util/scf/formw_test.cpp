#include "util/scf/formw.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"
#include "util/scf/fixpha.h"
#include "util/scf/virial.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

class FormW : public ::testing::Test {
 protected:
  TestRwf rwf;
};

// For orbitals X with F X = S X e (F = S X e X^T S) and the density P of
// the first NOcc of them, W = P F P is the sum of e(i) x(i) x(i)^T over the
// occupied ones; IOper 0 adds Fac times it to the record.
TEST_F(FormW, EnergyWeightedDensityOfOccupiedOrbitals) {
  std::mt19937 g(9);
  std::uniform_real_distribution<real8> u(-0.25, 0.25);
  const int n = 5, nocc = 3;
  const std::size_t ntt = n * (n + 1) / 2;
  Vec s(ntt);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) s[i * (i + 1) / 2 + j] = i == j ? 1.0 : u(g);
  Vec x(n * n), fs(n * n), sx(n * n), f(n * n, 0.0), p(ntt, 0.0), w(ntt, 0.0);
  ASSERT_EQ(formv(n, n, 0.0, s.data(), x.data()), n);
  square(s.data(), fs.data(), n, n, 0);
  matmpy(n, n, n, fs.data(), x.data(), sx.data());
  const real8 e[n] = {-2.0, -0.5, -0.25, 0.3, 1.1};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) f[j * n + i] += sx[k * n + i] * e[k] * sx[k * n + j];
  Vec fp(ntt);
  linear(f.data(), fp.data(), n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
      for (int k = 0; k < nocc; ++k) {
        p[i * (i + 1) / 2 + j] += x[k * n + i] * x[k * n + j];
        w[i * (i + 1) / 2 + j] += e[k] * x[k * n + i] * x[k * n + j];
      }
  xwrite(IRwPA, p.data(), ntt);
  xwrite(IRwFA, fp.data(), ntt);
  formw(-1, IRwPA, IRwFA, IRwW, n, 2.0);
  formw(0, IRwPA, IRwFA, IRwW, n, 0.5);
  Vec r(ntt);
  xread(IRwW, r.data(), ntt);
  for (std::size_t q = 0; q < ntt; ++q) EXPECT_NEAR(r[q], 2.5 * w[q], 1e-12);
}

TEST(Virial, KineticEnergyAndRatio) {
  const Vec p = {2.0, 0.5, 1.0}, t = {3.0, 0.25, 1.5};  // tr(P T) = 6 + 2*0.125 + 1.5
  real8 ratio = 0, ke = 0;
  virial(2, p.data(), t.data(), -7.75, ratio, ke);
  EXPECT_DOUBLE_EQ(ke, 7.75);
  EXPECT_DOUBLE_EQ(ratio, 2.0);
}

TEST(FixPha, TheLargestCoefficientBecomesPositive) {
  Vec c = {0.1,  -0.9, 0.3,   // largest negative: the column flips
           0.5,  -0.5, 0.1,   // a tie: the first counts, already positive
           -0.7, 0.7,  0.0,   // a tie whose first is negative
           0.0,  0.0,  0.0};  // zero column stays
  fixpha(3, 4, c.data());
  const Vec want = {-0.1, 0.9, -0.3, 0.5, -0.5, 0.1, 0.7, -0.7, 0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(c, want);
}

}  // namespace
}  // namespace mrv
