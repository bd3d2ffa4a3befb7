/*
 * Checks the matrix printers by capturing standard output and comparing it with the exact text: a
 * line of column numbers, then row-numbered lines of 1P D14.6 values.
 */
#include "util/print/matout.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {
namespace {

TEST(Matout, RectangularAndTriangularLayouts) {
  const real8 a[6] = {1.0, -0.5, 2e-3, 1e10, -3.0, 4.0};
  testing::internal::CaptureStdout();
  // Column j of this 2 x 3 starts at word 2j, so row 1 reads 1.0, 2e-3 and -3.0.
  outmat(6, 0, a, 2, 3, 2);
  // As a packed triangle of order 3, row i starts at word i(i+1)/2, so row 3 is words 3 to 5.
  ltout(6, 3, a);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "                    1             2             3\n"
            "      1  1.000000D+00  2.000000D-03 -3.000000D+00\n"
            "      2 -5.000000D-01  1.000000D+10  4.000000D+00\n"
            "                    1             2             3\n"
            "      1  1.000000D+00\n"
            "      2 -5.000000D-01  2.000000D-03\n"
            "      3  1.000000D+10 -3.000000D+00  4.000000D+00\n");
}

TEST(Matout, BlocksOfFiveColumnsAndALeadingDimension) {
  // 2 x 6 inside a leading dimension of 3: columns 6 go to a second block.
  real8 a[18];
  for (int i = 0; i < 18; ++i) a[i] = i;
  testing::internal::CaptureStdout();
  // Element (i, j) is word 3j+i, so row 2 holds 1, 4, 7, 10 and 13, and column 6 of row 1 is word
  // 15, printed in a second block.
  outmat(6, 0, a, 2, 6, 3);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("      2  1.000000D+00  4.000000D+00  7.000000D+00  1.000000D+01  1.300000D+01\n"
                     "                    6\n"
                     "      1  1.500000D+01\n"),
            std::string::npos)
      << out;
}

TEST(Matout, TitledTriangleAndRectangle) {
  const real8 a[3] = {1.0, 0.5, -0.5};
  testing::internal::CaptureStdout();
  // The title line gets a leading blank; the layout follows ltout.
  ltouts(6, "****** Overlap ******", 0, 2, a, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " ****** Overlap ******\n"
            "                    1             2\n"
            "      1  1.000000D+00\n"
            "      2  5.000000D-01 -5.000000D-01\n");
  // A 1 x 2 block of a leading dimension 2; an empty matrix leaves its
  // title alone.
  testing::internal::CaptureStdout();
  // With LDA 2 the one row reads words 0 and 2: 1.0 and -0.5.
  outmts(6, "Alpha Guess Orbital Energies:", a, 1, 2, 2);
  // An M of 0 prints the title alone.
  outmts(6, "Beta Guess Orbital Energies:", a, 0, 2, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " Alpha Guess Orbital Energies:\n"
            "                    1             2\n"
            "      1  1.000000D+00 -5.000000D-01\n"
            " Beta Guess Orbital Energies:\n");
}

// Orbitals under their numbers, symmetry labels (when given) and energies.
TEST(Matout, OrbitalsWithLabelsAndEnergies) {
  const real8 c[4] = {1.0, 0.0, 0.5, -0.5}, e[2] = {-0.5, 0.25};
  const std::vector<std::string> lab{"A1", "B2"};
  testing::internal::CaptureStdout();
  // With labels a Sym line precedes the Eigval line; the next call, without them, prints none.
  matpt1(6, c, e, 2, 2, &lab);
  matpt1(6, c, e, 2, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "                    1             2\n"
            " Sym               A1            B2\n"
            " Eigval -5.000000D-01  2.500000D-01\n"
            "      1  1.000000D+00  5.000000D-01\n"
            "      2  0.000000D+00 -5.000000D-01\n"
            "                    1             2\n"
            " Eigval -5.000000D-01  2.500000D-01\n"
            "      1  1.000000D+00  5.000000D-01\n"
            "      2  0.000000D+00 -5.000000D-01\n");
}

}  // namespace
}  // namespace mrv
