#include "util/ints/erican.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/ints/eriuni.h"

namespace mrv {
namespace {

using namespace intfix;

long pr(long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; }

// The canonical store of water in Cartesian bases against the unique
// integrals eriuni lists (its own way through the same kernels and
// libint2, shell quartet by shell quartet): 6-31G* (sp groups, single s
// and d shells; quartets of both kernels) and cc-pVTZ (general
// contractions, f shells).  Every element is written, over a store filled
// with NaN first, whether computed or screened; the fill unit by unit in
// any order gives the same store, and so does each unit made apart.
TEST_F(IntFix, CanonicalStoreHoldsEveryUniqueIntegral) {
  for (const char* bas : {"6-31G*", "cc-pVTZ"}) {
    SCOPED_TRACE(bas);
    int purd = 0, purf = 0;
    basis(H2O, bas, 1, purd, purf);
    const long n6 = getnb6(), tt = n6 * (n6 + 1) / 2, len = tt * (tt + 1) / 2;
    std::vector<double> ref(len, 0.0);
    eriuni(purd, purf, 1.0e-16, [&](int i, int j, int k, int l, double v) { ref[pr(pr(i, j), pr(k, l)) - 1] = v; });
    std::vector<double> r(len, std::numeric_limits<double>::quiet_NaN());
    erican(purd, purf, 1.0e-16, r.data());
    double worst = 0.0;
    long nan = 0;
    for (long x = 0; x < len; ++x) {
      if (std::isnan(r[x])) ++nan;
      else worst = std::max(worst, std::abs(r[x] - ref[x]));
    }
    EXPECT_EQ(nan, 0);
    EXPECT_LT(worst, 1.0e-14);
    // The units backwards.
    std::vector<double> u(len, std::numeric_limits<double>::quiet_NaN());
    for (int g = ericnu(purd, purf) - 1; g >= 0; --g) ericun(purd, purf, 1.0e-16, u.data(), g);
    EXPECT_EQ(u, r);
    // Each unit in a buffer of just its own rows, and in two buffers split
    // inside a row (a write outside them is caught where the tests run
    // under the address sanitizer).
    const std::vector<int> off = ericof(purd, purf);
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    for (int g = 0; g < ericnu(purd, purf); ++g) {
      const long ra = long(off[g]) * (off[g] + 1) / 2, rb = long(off[g + 1]) * (off[g + 1] + 1) / 2;
      const long e0 = ra * (ra + 1) / 2, e1 = rb * (rb + 1) / 2, mid = e0 + (e1 - e0) / 2 + 1;
      std::vector<double> one(e1 - e0, qnan), head(mid - e0, qnan), tail(e1 - mid, qnan);
      ericun(purd, purf, 1.0e-16, one.data(), g, e0);
      EXPECT_TRUE(std::equal(one.begin(), one.end(), r.begin() + e0)) << "unit " << g;
      ericun(purd, purf, 1.0e-16, head.data(), g, e0, tail.data(), mid);
      EXPECT_TRUE(std::equal(head.begin(), head.end(), r.begin() + e0)) << "unit " << g;
      EXPECT_TRUE(std::equal(tail.begin(), tail.end(), r.begin() + mid)) << "unit " << g;
    }
  }
}

}  // namespace
}  // namespace mrv
