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

// The canonical store of water against the unique integrals eriuni lists
// (its own way through the same kernels and libint2, shell quartet by
// shell quartet): over the Cartesian components of 6-31G* (sp groups,
// single s and d shells; quartets of both kernels) and cc-pVTZ (general
// contractions, f shells), and over the functions of cc-pVTZ with pure d
// and f (the store over the functions: each kernel's block taken across
// before it is written, group blocks and libint2's shell blocks alike).
// Every element is written, over a store filled with NaN first, whether
// computed or screened; the fill unit by unit in any order gives the same
// store, and so does each unit made apart.
TEST_F(IntFix, CanonicalStoreHoldsEveryUniqueIntegral) {
  struct {
    const char* bas;
    int ovr;  // basisset's choice of d and f: 1 Cartesian, 0 pure
    bool pure;
  } cases[] = {{"6-31G*", 1, false}, {"cc-pVTZ", 1, false}, {"cc-pVTZ", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bas) + (c.pure ? " over the functions" : " over the components"));
    int purd = 0, purf = 0;
    const int nbas = basis(H2O, c.bas, c.ovr, purd, purf);
    const long n6 = c.pure ? nbas : getnb6(), tt = n6 * (n6 + 1) / 2, len = tt * (tt + 1) / 2;
    if (c.pure) {
      ASSERT_LT(nbas, getnb6());  // the pure functions are fewer than the components
    }
    std::vector<double> ref(len, 0.0);
    eriuni(purd, purf, 1.0e-16, [&](int i, int j, int k, int l, double v) { ref[pr(pr(i, j), pr(k, l)) - 1] = v; });
    const std::vector<int> off = ericof(purd, purf, c.pure);
    ASSERT_EQ(off.back(), n6);
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> r(len, qnan);
    if (c.pure)
      for (int g = 0; g < ericnu(purd, purf); ++g) ericun(purd, purf, 1.0e-16, r.data(), g, 0, nullptr, 0, true);
    else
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
    std::vector<double> u(len, qnan);
    for (int g = ericnu(purd, purf) - 1; g >= 0; --g) ericun(purd, purf, 1.0e-16, u.data(), g, 0, nullptr, 0, c.pure);
    EXPECT_EQ(u, r);
    // Each unit in a buffer of just its own rows, and in two buffers split
    // inside a row (a write outside them is caught where the tests run
    // under the address sanitizer).
    for (int g = 0; g < ericnu(purd, purf); ++g) {
      const long ra = long(off[g]) * (off[g] + 1) / 2, rb = long(off[g + 1]) * (off[g + 1] + 1) / 2;
      const long e0 = ra * (ra + 1) / 2, e1 = rb * (rb + 1) / 2, mid = e0 + (e1 - e0) / 2 + 1;
      std::vector<double> one(e1 - e0, qnan), head(mid - e0, qnan), tail(e1 - mid, qnan);
      ericun(purd, purf, 1.0e-16, one.data(), g, e0, nullptr, 0, c.pure);
      EXPECT_TRUE(std::equal(one.begin(), one.end(), r.begin() + e0)) << "unit " << g;
      ericun(purd, purf, 1.0e-16, head.data(), g, e0, tail.data(), mid, c.pure);
      EXPECT_TRUE(std::equal(head.begin(), head.end(), r.begin() + e0)) << "unit " << g;
      EXPECT_TRUE(std::equal(tail.begin(), tail.end(), r.begin() + mid)) << "unit " << g;
    }
  }
}

// The factors of the skeleton: groups 0 and 1 on two atoms that an
// operation exchanges (group 2 on the atom between them, its own image);
// each set of four groups of an orbit is made once, in its largest sorted
// form, times the orbit's size, and the three pairings of one set alike.
TEST(EriSym, EachSetOfFourGroupsOnceTimesItsImages) {
  EriSym s;
  s.NOp = 2;
  s.NG = 3;
  s.GImg = {0, 1, 2, 1, 0, 2};
  struct {
    int g[4];
    int w;
  } cases[] = {
      {{1, 1, 1, 1}, 2}, {{0, 0, 0, 0}, 0},  // (11|11) stands for (00|00)
      {{1, 0, 1, 0}, 1}, {{1, 1, 0, 0}, 1},  // its own image
      {{1, 0, 0, 0}, 0}, {{1, 1, 1, 0}, 2},  // (10|00) is made as (11|10)
      {{1, 0, 1, 1}, 2}, {{2, 1, 1, 0}, 2},  // another pairing of the same set; (21|10) and (20|01)
      {{2, 1, 2, 1}, 2}, {{2, 0, 2, 0}, 0}, {{2, 2, 2, 2}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(eriswt(s, c.g[0], c.g[1], c.g[2], c.g[3]), c.w) << c.g[0] << c.g[1] << c.g[2] << c.g[3];
  // Group 0 is carried to group 1: its unit holds nothing.
  EXPECT_EQ(eriliv(s), (std::vector<char>{0, 1, 1}));
  // Without operations beyond the identity every quartet counts once.
  s.NOp = 1;
  EXPECT_EQ(eriswt(s, 1, 0, 0, 0), 1);
  EXPECT_EQ(eriliv(s), (std::vector<char>{1, 1, 1}));
}

// The groups' images under water's two-fold axis (z, through the oxygen):
// the oxygen's groups their own, each hydrogen's those of the other, in
// the same place; none where the centre is off the axis by more than the
// tolerance, or for an operation that is not a symmetry of the molecule.
TEST_F(IntFix, TheGroupsImagesOnlyUnderExactOperations) {
  int purd = 0, purf = 0;
  basis(H2O, "6-31G*", 1, purd, purf);
  const double e[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  auto ops = [&](std::initializer_list<double> R) {
    std::vector<double> r(e, e + 9);
    r.insert(r.end(), R);
    return r;
  };
  const std::vector<double> c2z = ops({-1, 0, 0, 0, -1, 0, 0, 0, 1}), c2y = ops({-1, 0, 0, 0, 1, 0, 0, 0, -1});
  const double on[3] = {0, 0, 0.3}, off[3] = {1.0e-6, 0, 0.3};
  const EriSym s = erisym(purd, purf, 2, c2z.data(), on, 1.0e-8);
  ASSERT_EQ(s.NOp, 2);
  const int ng = s.NG;
  ASSERT_EQ(ng, ericnu(purd, purf));
  int fixed = 0;
  for (int g = 0; g < ng; ++g) {
    EXPECT_EQ(s.GImg[g], g);
    const int h = s.GImg[ng + g];
    EXPECT_EQ(s.GImg[ng + h], g);  // an involution
    fixed += h == g;
  }
  const int nh = (ng - fixed) / 2;  // the groups of one hydrogen
  EXPECT_GT(nh, 0);
  EXPECT_EQ(fixed + 2 * nh, ng);
  // The units that hold nothing are the first hydrogen's: every quartet
  // whose largest group is one of them has no factor, and each other unit
  // has one that has.
  const std::vector<char> live = eriliv(s);
  for (int g1 = 0; g1 < ng; ++g1) {
    int made = 0;
    for (int g2 = 0; g2 <= g1; ++g2)
      for (int g3 = 0; g3 <= g1; ++g3)
        for (int g4 = 0; g4 <= g3; ++g4) made += eriswt(s, g1, g2, g3, g4) > 0;
    EXPECT_EQ(made > 0, live[g1] != 0) << g1;
    EXPECT_EQ(live[g1] == 0, s.GImg[ng + g1] > g1) << g1;
  }
  EXPECT_EQ(erisym(purd, purf, 2, c2z.data(), off, 1.0e-8).NOp, 0);
  EXPECT_EQ(erisym(purd, purf, 2, c2y.data(), on, 1.0e-8).NOp, 0);
}

}  // namespace
}  // namespace mrv
