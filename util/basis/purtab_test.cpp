// The pure-function tables: the g table of the general formula, which must
// give the d and f tables as written; pure functions orthonormal on one
// centre; the components of g in their order.
#include "util/basis/purtab.h"

#include <gtest/gtest.h>

#include <cmath>

#include "util/basis/basisset.h"

namespace mrv {
namespace {

// The overlap of two unit-normalised Cartesian components of one shell on
// one centre, one exponent: the product over x, y, z of
// (a + b - 1)!! / sqrt((2a - 1)!! (2b - 1)!!), zero when a + b is odd.
double cmpovl(int C1, int C2) {
  const int a[3] = {ipowx(C1), ipowy(C1), ipowz(C1)}, b[3] = {ipowx(C2), ipowy(C2), ipowz(C2)};
  double s = 1.0;
  for (int k = 0; k < 3; ++k) {
    if ((a[k] + b[k]) % 2) return 0.0;
    s *= dfact(a[k] + b[k] - 1) / std::sqrt(dfact(2 * a[k] - 1) * dfact(2 * b[k] - 1));
  }
  return s;
}

// m of pure function n: 0, +1, -1, +2, -2, ...
int morder(int n) { return n == 0 ? 0 : (n % 2 ? (n + 1) / 2 : -n / 2); }

TEST(PurTab, FormulaGivesTheWrittenTablesAndOrthonormalFunctions) {
  for (int l = 2; l <= 4; ++l) {
    SCOPED_TRACE("l=" + std::to_string(l));
    const int nc = (l + 1) * (l + 2) / 2, nf = 2 * l + 1;
    const real8* t = purtab(l);
    ASSERT_NE(t, nullptr);
    for (int n = 0; n < nf; ++n)
      for (int m = 0; m < nc; ++m) {
        const int c = cmpfst(l) + m;
        EXPECT_NEAR(t[m + nc * n], solhar(l, morder(n), ipowx(c), ipowy(c), ipowz(c)), 1e-15) << n << " " << m;
      }
    for (int n1 = 0; n1 < nf; ++n1)
      for (int n2 = 0; n2 < nf; ++n2) {
        double s = 0.0;
        for (int m1 = 0; m1 < nc; ++m1)
          for (int m2 = 0; m2 < nc; ++m2)
            s += t[m1 + nc * n1] * t[m2 + nc * n2] * cmpovl(cmpfst(l) + m1, cmpfst(l) + m2);
        EXPECT_NEAR(s, n1 == n2 ? 1.0 : 0.0, 1e-14) << n1 << " " << n2;
      }
  }
  EXPECT_EQ(purtab(5), nullptr);
}

TEST(PurTab, GComponentsAndTheirNormalisation) {
  EXPECT_EQ(cmpfst(4), 21);
  EXPECT_EQ(cmplst(4), MaxCmp);
  // xxxx first, zzzz last, every exponent triple of sum 4 once.
  EXPECT_EQ(ipowx(21), 4);
  EXPECT_EQ(ipowz(35), 4);
  int seen[5][5] = {};
  for (int c = 21; c <= 35; ++c) {
    ASSERT_EQ(ipowx(c) + ipowy(c) + ipowz(c), 4) << c;
    ++seen[ipowx(c)][ipowy(c)];
  }
  for (int a = 0; a <= 4; ++a)
    for (int b = 0; a + b <= 4; ++b) EXPECT_EQ(seen[a][b], 1) << a << " " << b;
  // xxyy is sqrt(7!! / (3!! 3!!)) = sqrt(105 / 9) larger than x^4.
  EXPECT_NEAR(cmpnrm(24), std::sqrt(105.0 / 9.0), 1e-14);
  EXPECT_NEAR(cmpnrm(21), 1.0, 1e-15);
}

}  // namespace
}  // namespace mrv
