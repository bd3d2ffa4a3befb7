#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stvfix.h"
#include "testing/errcapt.h"

namespace mrv {
namespace {

using namespace stvfix;

// Water in 6-31G* (Cartesian d): the smallest overlap eigenvalue from Psi4
// 1.3.2 (MintsHelper, bohr, c1) is 0.022314111801, and the same after
// Psi4's S is scaled to unit diagonal, the suite's normalisation of the
// Cartesian d components.  Pure d: 0.062580503579.
TEST_F(Stv, ChecksFindsTheSmallestOverlapEigenvalue) {
  for (auto [ovr, ref, line] :
       {std::tuple{-1, 0.022314111801, "  2.231D-02"}, std::tuple{0, 0.062580503579, "  6.258D-02"}}) {
    molecule(H2O, "6-31G*", ovr);
    const int n = Mol.NBasis;
    OneE m = onee(purd, purf);
    std::vector<double> v(n * n), e(n), w(2 * n);
    testing::internal::CaptureStdout();
    checks(6, 0, 0, n, 1.0e-4, m.S.data(), v.data(), e.data(), w.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(" The smallest eigenvalue of the overlap matrix is") + line + "\n");
    EXPECT_NEAR(e[0], ref, 1e-11);
  }
}

// A packed 3 x 3 overlap of eigenvalues 0, 1 and 2 (the first two
// functions equal in a space of their difference and sum): singular.
TEST_F(Stv, ChecksEndsOnASingularOverlapUnlessAllowed) {
  const double s[6] = {0.5, 0.5, 0.5, 0.0, 0.0, 1.0};  // ((.5,.5,0),(.5,.5,0),(0,0,1))
  std::vector<double> v(9), e(3), w(6);
  const std::string out = errcapt([&] { checks(6, 0, 0, 3, 1.0e-4, s, v.data(), e.data(), w.data()); });
  // The zero eigenvalue comes out as 0 or within rounding of it.
  EXPECT_EQ(out.substr(0, 109),
            " There are   1 eigenvalues of the overlap less than 1.0D-04\n"
            " The smallest eigenvalue of the overlap matrix is")
      << out;
  EXPECT_EQ(out.substr(out.size() - 50), " Aborting job:  overlap is not positive definite.\n") << out;
  EXPECT_NEAR(e[0], 0.0, 1e-15);
  testing::internal::CaptureStdout();
  checks(6, 0, 1, 3, 1.0e-4, s, v.data(), e.data(), w.data());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("There are   1 eigenvalues"), std::string::npos);
}

// All eigenvalues above the threshold: only the smallest is reported.
TEST_F(Stv, ChecksReportsOnlyTheSmallestWhenAllIsWell) {
  const double s[3] = {1.0, 0.5, 1.0};
  std::vector<double> v(4), e(2), w(4);
  testing::internal::CaptureStdout();
  checks(6, 0, 0, 2, 1.0e-4, s, v.data(), e.data(), w.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " The smallest eigenvalue of the overlap matrix is  5.000D-01\n");
  EXPECT_NEAR(e[0], 0.5, 1e-15);
  EXPECT_NEAR(e[1], 1.5, 1e-15);
}

}  // namespace
}  // namespace mrv
