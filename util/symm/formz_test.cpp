#include "util/symm/formz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "util/molecule/ztoc.h"

namespace mrv {
namespace {

const double Deg = 4.0 * std::atan(1.0) / 180.0;

// IZ column by column for the rows given as four references each.
std::vector<int4> cols(const std::vector<std::vector<int4>>& Rows) {
  const int n = static_cast<int>(Rows.size());
  std::vector<int4> iz(4 * n, 0);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k) iz[k * n + i] = Rows[i][k];
  return iz;
}

// Hydrogen peroxide with a 115 degree dihedral, and a row placed by two
// angles: the values ztoc places the centres by come back.
TEST(Formz, ValuesOfAZMatrixComeBackFromItsCoordinates) {
  const std::vector<std::vector<int4>> rows = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0},
                                               {2, 1, 3, 0}, {1, 2, 3, 1}, {1, 2, 3, -1}};
  const std::vector<int4> iz = cols(rows);
  const int n = 6;
  const std::vector<int4> ian = {8, 8, 1, 1, 9, 9};
  const std::vector<double> bl = {0, 2.75, 1.82, 1.83, 2.6, 2.6}, al = {0, 0, 100 * Deg, 101 * Deg, 95 * Deg, 95 * Deg},
                            be = {0, 0, 0, 115 * Deg, 120 * Deg, 120 * Deg};
  int nat = 0;
  std::vector<int4> an(n);
  std::vector<double> c(3 * n);
  ASSERT_FALSE(ztoc(n, ian.data(), iz.data(), n, bl.data(), al.data(), be.data(), false, nat, an.data(), c.data()));
  std::vector<double> b2(n), a2(n), d2(n);
  ASSERT_TRUE(formz(n, iz.data(), n, c.data(), b2.data(), a2.data(), d2.data()));
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(b2[i], bl[i], 1e-12);
    EXPECT_NEAR(a2[i], al[i], 1e-12);
    EXPECT_NEAR(d2[i], be[i], 1e-12);
  }
  // The dihedral's sign follows the mirror image.
  for (int i = 0; i < n; ++i) c[3 * i] = -c[3 * i];
  ASSERT_TRUE(formz(n, iz.data(), n, c.data(), b2.data(), a2.data(), d2.data()));
  EXPECT_NEAR(d2[3], -115 * Deg, 1e-12);
}

// A measured example: H-O-O-H of 90 degrees by hand (O at the origin and on
// z, the hydrogens along x and y).
TEST(Formz, ADihedralMeasuredByHand) {
  const std::vector<int4> iz = cols({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}, {2, 1, 3, 0}});
  const std::vector<double> c = {0, 0, 0, 0, 0, 2.8, 1.8, 0, 0, 0, 1.8, 2.8};
  std::vector<double> b(4), a(4), d(4);
  ASSERT_TRUE(formz(4, iz.data(), 4, c.data(), b.data(), a.data(), d.data()));
  EXPECT_NEAR(b[1], 2.8, 1e-14);
  EXPECT_NEAR(a[2], 90 * Deg, 1e-14);
  EXPECT_NEAR(std::abs(d[3]), 90 * Deg, 1e-14);
}

TEST(Formz, RowsThatCannotBeMeasuredFail) {
  struct Bad {
    const char* why;
    std::vector<std::vector<int4>> rows;
    std::vector<double> c;
  };
  for (const Bad& b :
       {Bad{"later reference", {{0, 0, 0, 0}, {3, 0, 0, 0}, {1, 2, 0, 0}}, {0, 0, 0, 0, 0, 1, 1, 0, 0}},
        Bad{"two equal references", {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}}, {0, 0, 0, 0, 0, 1, 1, 0, 0}},
        Bad{"coinciding centres", {{0, 0, 0, 0}, {1, 0, 0, 0}}, {0, 0, 0, 0, 0, 0}},
        Bad{"dihedral on a line",
            {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {1, 2, 3, 0}},
            {0, 0, 0, 0, 0, 1, 0, 0, 2, 1, 0, 0}},
        Bad{"reference out of range", {{0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0, 0, 0, 0, 1}}}) {
    SCOPED_TRACE(b.why);
    const int n = static_cast<int>(b.rows.size());
    const std::vector<int4> iz = cols(b.rows);
    std::vector<double> x(n), y(n), z(n);
    EXPECT_FALSE(formz(n, iz.data(), n, b.c.data(), x.data(), y.data(), z.data()));
  }
}

}  // namespace
}  // namespace mrv
