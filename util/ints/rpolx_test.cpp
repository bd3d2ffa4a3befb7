#include "util/ints/rpolx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace mrv {
namespace {

// The Boys function F_m(T) = integral over t from 0 to 1 of t^2m exp(-T t^2),
// in long double, independently of the rules: the series
// exp(-T) sum over k of (2T)^k / ((2m+1)(2m+3)...(2m+2k+1)) up to T = 30,
// above it F_0 from erf and the upward recursion, which is stable there.
long double boys(int m, long double T) {
  if (T <= 30.0L) {
    long double term = 1.0L / (2 * m + 1), sum = term;
    for (int k = 1; k < 400; ++k) {
      term *= 2.0L * T / (2 * m + 2 * k + 1);
      sum += term;
      if (term < sum * 1e-22L) break;
    }
    return std::exp(-T) * sum;
  }
  long double f = 0.5L * std::sqrt(std::acos(-1.0L) / T) * std::erf(std::sqrt(T));
  for (int k = 0; k < m; ++k) f = ((2 * k + 1) * f - std::exp(-T)) / (2.0L * T);
  return f;
}

// The rule integrates u^m exactly for m below 2N: its sums are the Boys
// function to full double precision (u^m carries m times the relative
// rounding of a root), across the switches of the method (one
// root at T = 1, every rule at T = 80) and from T = 0 to far beyond them.
TEST(Rpolx, SumsAreTheBoysFunction) {
  const double ts[] = {0.0,  1e-12, 1e-6, 0.01,  0.3,  0.999, 1.0,  2.5,   5.0,   9.9, 17.0,
                       30.0, 33.3,  45.0, 59.99, 60.0, 60.01, 75.0, 79.99, 80.0, 80.01, 120.0, 500.0, 1e4, 1e7};
  for (int n = 1; n <= RysMax; ++n)
    for (double t : ts) {
      SCOPED_TRACE("N=" + std::to_string(n) + " T=" + std::to_string(t));
      double u[RysMax], w[RysMax];
      rpolx(n, t, u, w);
      for (int i = 0; i < n; ++i) {
        EXPECT_GT(u[i], 0.0);
        EXPECT_LT(u[i], 1.0);
        EXPECT_GT(w[i], 0.0);
        if (i > 0) {
          EXPECT_GT(u[i], u[i - 1]);
        }
      }
      for (int m = 0; m < 2 * n; ++m) {
        long double s = 0.0L;
        for (int i = 0; i < n; ++i) s += w[i] * std::pow(static_cast<long double>(u[i]), m);
        const long double f = boys(m, t);
        EXPECT_LT(std::fabs(static_cast<double>((s - f) / f)), 1e-14 + 4e-15 * m) << "m=" << m;
      }
    }
}

// The expansions the programs hold built in are the ones rpolx would make
// from rysref, to the bit, for every rule (a table written or read back
// with a digit lost, or left over from another build, shows here).
TEST(Rpolx, BuiltInExpansionsAreTheMadeOnes) {
  for (int n = 1; n <= RysMax; ++n) {
    const double* t = rystab(n);
    ASSERT_NE(t, nullptr) << "N=" << n;
    const std::vector<double> c = ryscheb(n);
    for (std::size_t i = 0; i < c.size(); ++i)
      ASSERT_EQ(std::memcmp(&t[i], &c[i], sizeof(double)), 0) << "N=" << n << " word " << i;
  }
  EXPECT_EQ(rystab(0), nullptr);
  EXPECT_EQ(rystab(RysMax + 1), nullptr);
}

// The expansions between the points they were made from: every rule
// over a dense sweep of T (the ends and middles of the intervals and
// points between), against the Boys function and against the reference
// procedure itself.
TEST(Rpolx, ExpansionsHoldBetweenTheirPoints) {
  for (int n = 1; n <= RysMax; ++n)
    for (int k = 0; k <= 80 * 24; ++k) {
      const double t = k / 24.0 + (k % 7) * 1e-3;
      double u[RysMax], w[RysMax], ur[RysMax], wr[RysMax];
      rpolx(n, t, u, w);
      rysref(n, t, ur, wr);
      for (int i = 0; i < n; ++i) {
        ASSERT_NEAR(u[i], ur[i], 1e-14) << "N=" << n << " T=" << t;
        ASSERT_NEAR(w[i], wr[i], 1e-13 * w[0]) << "N=" << n << " T=" << t;
      }
      for (int m = 0; m < 2 * n; ++m) {
        long double s = 0.0L;
        for (int i = 0; i < n; ++i) s += w[i] * std::pow(static_cast<long double>(u[i]), m);
        const long double f = boys(m, t);
        ASSERT_LT(std::fabs(static_cast<double>((s - f) / f)), 1e-14 + 4e-15 * m) << "N=" << n << " T=" << t << " m=" << m;
      }
    }
}

// The Gauss-Hermite rules integrate x^m exp(-x^2) exactly for m below 2N:
// Gamma((m+1)/2) for even m, 0 for odd m; x^m carries m times the
// rounding of a point (measured against the sum of the terms' sizes).
TEST(Rpolx, GaussHermiteMoments) {
  for (int n = 1; n <= HerMax; ++n) {
    const double *x, *w;
    gauher(n, x, w);
    for (int m = 0; m < 2 * n; ++m) {
      long double s = 0.0L, a = 0.0L;
      for (int i = 0; i < n; ++i) {
        s += w[i] * std::pow(static_cast<long double>(x[i]), m);
        a += w[i] * std::pow(std::fabs(static_cast<long double>(x[i])), m);
      }
      const double ref = m % 2 ? 0.0 : std::tgamma(0.5 * (m + 1));
      EXPECT_NEAR(static_cast<double>(s), ref, 1e-15 * (m + 2) * static_cast<double>(a)) << "N=" << n << " m=" << m;
    }
  }
}

}  // namespace
}  // namespace mrv
