#include "erios.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "intfix.h"
#include "morvane/basis.h"

namespace mrv {
namespace {

using Eigen::MatrixXd;
using namespace intfix;

// The Boys function against its power series summed in long double,
// F_m(T) = exp(-T) sum_i (2T)^i / ((2m+1)(2m+3)...(2m+2i+1)), on both sides
// of every switch of the evaluation (grid midpoints, the end of the table).
TEST(Boys, AgreesWithTheSeries) {
  const double ts[] = {0.0, 1e-9, 0.04, 0.05, 0.37, 1.0, 2.55, 7.3, 19.95, 33.3, 59.94, 59.99, 60.0, 60.01, 75.0, 200.0};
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

// J and K through the own kernel against a four-index sum over libint2's
// integrals (interi), for four atoms in no symmetric arrangement (so that
// every Cartesian direction of every recurrence counts): 6-31G* with
// Cartesian d (s, shared-exponent sp and d shells) and cc-pVDZ with pure d
// (separate s, p and d shells, general contractions).
TEST_F(IntFix, OwnKernelMatchesLibint2AwayFromSymmetry) {
  const struct {
    const char* basis;
    int ovr;
  } cases[] = {{"6-31G*", -1}, {"cc-pVDZ", 0}};
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.basis) + " ovr=" + std::to_string(c.ovr));
    atoms({{8, {0.11, -0.23, 0.05}},
           {7, {2.31, 0.42, -0.37}},
           {1, {-0.61, 1.37, 0.83}},
           {1, {2.85, -1.12, 1.29}}});
    int purd, purf, n;
    basisset(c.basis, c.ovr, c.ovr, purd, purf, n);
    const long ntt = static_cast<long>(n) * (n + 1) / 2;
    std::vector<double> P(ntt);
    for (double& x : P) x = u(rng);
    std::vector<double> eri(static_cast<size_t>(n) * n * n * n);
    interi(purd, purf, eri.data());
    std::vector<double> J(ntt), K(ntt);
    fockjk(purd, purf, 1, P.data(), 0.0, J.data(), K.data());
    MatrixXd D = unpack(P, n);
    double ej = 0, ek = 0, big = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) {
        double sj = 0, sk = 0;
        for (int k = 0; k < n; ++k)
          for (int l = 0; l < n; ++l) {
            sj += eri[((static_cast<size_t>(i) * n + j) * n + k) * n + l] * D(k, l);
            sk += eri[((static_cast<size_t>(i) * n + k) * n + j) * n + l] * D(k, l);
          }
        const long ij = static_cast<long>(i) * (i + 1) / 2 + j;
        ej = std::max(ej, std::abs(J[ij] - sj));
        ek = std::max(ek, std::abs(K[ij] - sk));
        big = std::max({big, std::abs(sj), std::abs(sk)});
      }
    EXPECT_GT(big, 1.0);
    EXPECT_LT(ej, 1e-12 * big);
    EXPECT_LT(ek, 1e-12 * big);
  }
}

}  // namespace
}  // namespace mrv
