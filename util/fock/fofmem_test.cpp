#include "util/fock/fofmem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "testing/raffix.h"
#include "util/fock/fofdir.h"
#include "util/fock/regraf.h"
#include "util/ints/interi.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

long mempr(long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; }

// The integrals fofdir keeps for the in-memory methods, in canonical order,
// against the four-index array of the integral layer, every index order:
// water 6-31G* with Cartesian d (sp shells: the suite's kernel alone) and
// water cc-pVTZ (f shells: libint2's quartets beside the suite's, within
// one bra group and across groups).
TEST_F(IntFix, InMemoryIntegralsInCanonicalOrder) {
  for (const char* bas : {"6-31G*", "cc-pVTZ"}) {
    SCOPED_TRACE(bas);
    int purd, purf;
    const int n = basis(H2O, bas, 1, purd, purf);
    ASSERT_EQ(n, std::string(bas) == "6-31G*" ? 19 : 65);
    const long tt = long(n) * (n + 1) / 2;
    std::vector<double> eri(long(n) * n * n * n), r(tt * (tt + 1) / 2, 9.0);
    interi(purd, purf, eri.data());
    fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, 0.0, 1.0, r.data(), nullptr);
    double d = 0.0;
    for (long i = 1; i <= n; ++i)
      for (long j = 1; j <= n; ++j)
        for (long k = 1; k <= n; ++k)
          for (long l = 1; l <= n; ++l)
            d = std::max(d, std::abs(r[mempr(mempr(i, j), mempr(k, l)) - 1] -
                                     eri[(((i - 1) * n + j - 1) * n + k - 1) * n + l - 1]));
    EXPECT_LT(d, 1e-12);
  }
}

// The integrals for the in-memory methods are written over whatever the
// store held: poisoned with NaN or cleared beforehand, it ends the same bit
// for bit, screened quartets included (a cutoff that drops many of them),
// and so do the forms and the Fock matrix built from them.
TEST_F(IntFix, InMemoryIntegralsNeedNoClearedStore) {
  int purd, purf;
  const int n = basis(H2O, "6-31G*", 1, purd, purf);
  const long tt = long(n) * (n + 1) / 2, nc = tt * (tt + 1) / 2, ntt = tt;
  std::vector<double> PA, PB;
  coredens(H2O, purd, purf, n, PA, PB);
  long zeros0 = -1;
  for (double cut : {0.0, 1.0e-1}) {
    SCOPED_TRACE(cut);
    std::vector<double> clean(nc, 0.0), bad(nc, std::numeric_limits<double>::quiet_NaN());
    fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, cut, 1.0, clean.data(), nullptr);
    fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, cut, 1.0, bad.data(), nullptr);
    ASSERT_EQ(std::memcmp(clean.data(), bad.data(), sizeof(double) * nc), 0);
    const long zeros = std::count(clean.begin(), clean.end(), 0.0);
    if (zeros0 < 0)
      zeros0 = zeros;
    else
      EXPECT_GT(zeros, zeros0 + 500);  // the cutoff drops quartets
    std::vector<double> FA(ntt), FB(ntt, 7.0), GA(ntt), GB(ntt, 7.0);
    regraf(-2, 1, n, clean.data(), nullptr);
    regraf(-2, 1, n, bad.data(), nullptr);
    fofmem(-2, 0, 1, purd, purf, n, clean.data(), nullptr, PA.data(), nullptr, FA.data(), FB.data());
    fofmem(-2, 0, 1, purd, purf, n, bad.data(), nullptr, PA.data(), nullptr, GA.data(), GB.data());
    EXPECT_TRUE(std::all_of(GA.begin(), GA.end(), [](double x) { return std::isfinite(x); }));
    EXPECT_EQ(std::memcmp(FA.data(), GA.data(), sizeof(double) * ntt), 0);
  }
}

// The Raffenetti forms of regraf, element by element from the integrals,
// and the square form as the canonical one spread out.
TEST_F(IntFix, RaffenettiForms) {
  int purd, purf;
  const int n = basis(NH2, "STO-3G", -1, purd, purf);
  const long tt = long(n) * (n + 1) / 2, nc = tt * (tt + 1) / 2;
  std::vector<double> eri(long(n) * n * n * n);
  interi(purd, purf, eri.data());
  auto g = [&](long i, long j, long k, long l) { return eri[(((i - 1) * n + j - 1) * n + k - 1) * n + l - 1]; };
  std::vector<double> c1(nc), c2(nc), s1(tt * tt), s2(tt * tt);
  fofdir(600, 1, 2, purd, purf, n, nullptr, nullptr, 0.0, 1.0, c1.data(), nullptr);
  std::copy(c1.begin(), c1.end(), s1.begin());
  regraf(-2, 2, n, c1.data(), c2.data());
  regraf(2, 2, n, s1.data(), s2.data());
  double d = 0.0;
  for (long i = 1; i <= n; ++i)
    for (long j = 1; j <= i; ++j)
      for (long k = 1; k <= n; ++k)
        for (long l = 1; l <= k; ++l) {
          const long ij = mempr(i, j), kl = mempr(k, l);
          const double a = g(i, j, k, l) - 0.25 * (g(i, k, j, l) + g(i, l, j, k));
          const double b = g(i, k, j, l) + g(i, l, j, k);
          d = std::max({d, std::abs(c1[mempr(ij, kl) - 1] - a), std::abs(c2[mempr(ij, kl) - 1] - b),
                        std::abs(s1[(ij - 1) * tt + kl - 1] - a), std::abs(s2[(ij - 1) * tt + kl - 1] - b)});
        }
  EXPECT_LT(d, 1e-12);
}

// The in-memory build gives what the direct build gives, closed and open
// shell, canonical and square form, with pure and Cartesian d functions.
TEST_F(IntFix, FofmemAgreesWithTheDirectBuild) {
  struct {
    const Mol3* mol;
    const char* basis;
    int ovr;
  } cases[] = {{&H2O, "6-31G*", 1}, {&H2O, "6-31G*", 0}, {&NH2, "6-31G*", 0}, {&CH2, "STO-3G", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mol->name) + " " + c.basis + " " + std::to_string(c.ovr));
    int purd, purf;
    const int n = basis(*c.mol, c.basis, c.ovr, purd, purf);
    const int n6 = getnb6();
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<double> PA, PB, FA(ntt), FB(ntt), GA(ntt), GB(ntt);
    coredens(*c.mol, purd, purf, n, PA, PB);
    for (int form : {-2, 2}) {
      SCOPED_TRACE(form);
      std::vector<double> r1, r2;
      rafforms(form, purd, purf, n, n6, r1, r2);
      auto maxd = [&](const std::vector<double>& a, const std::vector<double>& b) {
        double d = 0.0;
        for (long i = 0; i < ntt; ++i) d = std::max(d, std::abs(a[i] - b[i]));
        return d;
      };
      fofdir(0, 1, 2, purd, purf, n, PA.data(), PB.data(), 0.0, 1.0, GA.data(), GB.data());
      fofmem(form, 1, 2, purd, purf, n, r1.data(), r2.data(), PA.data(), PB.data(), FA.data(), FB.data());
      EXPECT_LT(maxd(FA, GA), 1e-11);
      EXPECT_LT(maxd(FB, GB), 1e-11);
      // Closed shell: one form is enough, and FB follows FA with two sets.
      fofdir(0, 0, 1, purd, purf, n, PA.data(), nullptr, 0.0, 1.0, GA.data(), nullptr);
      fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, 0.0, 1.0, r1.data(), nullptr);
      regraf(form, 1, n6, r1.data(), nullptr);
      std::fill(FB.begin(), FB.end(), 5.0);
      fofmem(form, 0, 2, purd, purf, n, r1.data(), nullptr, PA.data(), nullptr, FA.data(), FB.data());
      EXPECT_LT(maxd(FA, GA), 1e-11);
      EXPECT_EQ(FB, FA);
    }
  }
}

}  // namespace
}  // namespace mrv
