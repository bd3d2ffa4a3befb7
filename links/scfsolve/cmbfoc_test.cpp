#include "cmbfoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;
constexpr int RC = IRwCA, RS = IRwS;

class CmbFocT : public ::testing::Test {
 protected:
  TestRwf rwf;
  const int RCMB = igetrw(0, 0);  // the combined matrix: a scratch file, as the cycle gives it
  Vec run(int n, int na, int nb, Vec fa, Vec fb, bool overlap, int iprint = 0, std::string* log = nullptr) {
    Vec v(n * n), w(n * n);
    testing::internal::CaptureStdout();
    CmbFoc(6, iprint, n, n, na, nb, RCMB, RC, overlap ? RS : 0, fa.data(), fb.data(), v.data(), w.data(), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    if (log) *log = out;
    Vec r(n * (n + 1) / 2);
    fileio(2, -RCMB, wlen(r.size()), r.data(), 0);
    EXPECT_EQ(r, Vec(fa.begin(), fa.begin() + r.size()));
    return r;
  }
};

// With the orbitals the unit matrix of an orthonormal basis the combined
// matrix is the block table itself: four orbitals, one closed, two open,
// one virtual.
TEST_F(CmbFocT, BlockRules) {
  const int n = 4;
  Vec c(n * n, 0.0);
  for (int i = 0; i < n; ++i) c[i * n + i] = 1.0;
  fileio(1, -RC, n * n, c.data(), 0);
  Vec fa(10), fb(10);
  for (int i = 0; i < 10; ++i) {
    fa[i] = 3.0 * (i + 1);
    fb[i] = 6.0 * (i + 1) + 1.0;
  }
  std::string log;
  const Vec r = run(n, 3, 1, fa, fb, false, 4, &log);
  auto at = [](int i, int j) { return i * (i - 1) / 2 + j - 1; };
  auto a = [&](int i, int j) { return fa[at(i, j)]; };
  auto b = [&](int i, int j) { return fb[at(i, j)]; };
  EXPECT_NEAR(r[at(1, 1)], a(1, 1) / 3 + 2 * b(1, 1) / 3, 1e-12);  // closed-closed
  EXPECT_NEAR(r[at(2, 1)], b(2, 1), 1e-12);                        // closed-open
  EXPECT_NEAR(r[at(3, 2)], a(3, 2) / 3 + b(3, 2) / 3, 1e-12);      // open-open
  EXPECT_NEAR(r[at(4, 1)], (a(4, 1) + b(4, 1)) / 2, 1e-12);        // closed-virtual
  EXPECT_NEAR(r[at(4, 3)], a(4, 3), 1e-12);                        // open-virtual
  EXPECT_NEAR(r[at(4, 4)], 2 * a(4, 4) / 3 + b(4, 4) / 3, 1e-12);  // virtual-virtual
  EXPECT_NE(log.find(" Combined Fock matrix (MO basis):"), std::string::npos);
  EXPECT_NE(log.find(" Combined Fock matrix (AO basis):"), std::string::npos);
  run(n, 3, 1, fa, fb, false, 3, &log);
  EXPECT_EQ(log.find("(MO basis)"), std::string::npos);
  EXPECT_NE(log.find("(AO basis)"), std::string::npos);
}

// No open shell and equal alpha and beta matrices: the combined matrix is
// that matrix, in a non-orthogonal basis (S C C^T = 1 for a complete set of
// S-orthonormal orbitals).
TEST_F(CmbFocT, ClosedShellGivesTheFockMatrixBack) {
  const int n = 3;
  Vec s = {1.0, 0.3, 1.0, 0.1, 0.2, 1.0};
  Vec x(n * n);
  ASSERT_EQ(formv(n, n, 0.0, s.data(), x.data()), n);
  fileio(1, -RS, 6, s.data(), 0);
  fileio(1, -RC, n * n, x.data(), 0);
  const Vec f = {-1.0, 0.2, -0.5, 0.05, 0.1, 0.4};
  const Vec r = run(n, 1, 1, f, f, true);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r[i], f[i], 1e-12) << i;
}

}  // namespace
}  // namespace mrv
