/*
 * Checks the diagonal builders against worked numbers. It covers FilEAI's differences and excluded
 * pairs, CISEAI's three block layouts read back from their files, CISEAI's skipping of unsolved or
 * empty blocks and its error on short work, and GetDag on every memory path. The fixture gives
 * each test a TestRwf and helpers that read a file back and compare it within a tolerance.
 */
#include "cisdag.h"

#include <gtest/gtest.h>

#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

TEST(FilEAI, DifferencesAndTheExcludedPairs) {
  // 3 occupied, 2 virtual orbitals.
  const real8 e[] = {-2.0, -1.0, -0.5, 0.25, 1.0};
  std::vector<real8> d(6);
  FilEAI(0, 0, 3, 2, e, d.data());
  // Virtual index runs fastest: row 0 gives 0.25 - (-2) = 2.25 and 1 - (-2) = 3, row 1 gives 1.25
  // and 2, and row 2 gives 0.75 and 1.5.
  EXPECT_EQ(d, (std::vector<real8>{2.25, 3.0, 1.25, 2.0, 0.75, 1.5}));
  FilEAI(1, 1, 3, 2, e, d.data());
  EXPECT_EQ(d, (std::vector<real8>{DagOff, DagOff, 1.25, DagOff, 0.75, DagOff}));
  // Excluding every occupied orbital, or every virtual one, leaves the whole block at DagOff.
  FilEAI(3, 0, 3, 2, e, d.data());
  for (real8 x : d) EXPECT_EQ(x, DagOff);
  FilEAI(0, 2, 3, 2, e, d.data());
  for (real8 x : d) EXPECT_EQ(x, DagOff);
}

class CISEAITest : public testing::Test {
 protected:
  TestRwf rwf;
  std::vector<real8> read(int f, long n) {
    std::vector<real8> v(n);
    xread(f, v.data(), n);
    return v;
  }
  static void near(const std::vector<real8>& Got, const std::vector<real8>& Want) {
    ASSERT_EQ(Got.size(), Want.size());
    for (std::size_t k = 0; k < Got.size(); ++k) EXPECT_NEAR(Got[k], Want[k], 1e-14) << k;
  }
};

TEST_F(CISEAITest, OpenShellBlocksInTheirLayouts) {
  // NOccA 2, NVirA 1, NOccB 1, NVirB 2 over NOrbA 3.
  const real8 e[] = {-1.0, -0.5, 0.5, -0.9, 0.2, 0.7};
  xwrite(IRwOrbE, e, 6);
  std::vector<real8> w(40);
  CISEAI(3, 3, 3, 0, 0, 2, 1, 1, 2, 2987, 2986, 2985, w.data(), long(w.size()));
  near(read(2987, 4), {1.5, 1.0, 1.1, 1.6});
  // Alpha occupied -1, -0.5 against beta virtual 0.2, 0.7, with the virtual index fastest.
  near(read(2986, 4), {1.2, 1.7, 0.7, 1.2});  // alpha occupied to beta virtual
  near(read(2985, 1), {1.4});                 // beta occupied to alpha virtual
}

TEST_F(CISEAITest, ClosedShellHalvesAreEqualAndAnEmptyBlockWritesNoFile) {
  const real8 e[] = {-1.0, -0.5, 0.5, -1.0, -0.5, 0.5};
  xwrite(IRwOrbE, e, 6);
  std::vector<real8> w(40);
  // NAB of 0 leaves FAB unwritten, while NBA still writes FBA from the beta occupied and alpha
  // virtual energies.
  CISEAI(3, 0, 3, 0, 0, 2, 2, 1, 1, 2978, 2977, 2976, w.data(), long(w.size()));
  const std::vector<real8> d = read(2978, 4);
  EXPECT_EQ(d[0], d[2]);
  EXPECT_EQ(d[1], d[3]);
  EXPECT_EQ(itqry(2977), 0);  // <AB> not solved
  // No beta virtual orbitals: an <AB> block of 0 pairs is not written.
  xwrite(IRwOrbE, e, 6);
  CISEAI(0, 3, 0, 0, 0, 2, 3, 1, 0, 2978, 2975, 2976, w.data(), long(w.size()));
  EXPECT_EQ(itqry(2975), 0);
  // Ten words are too few: the energies (6), the energy list (3) and the largest block (4) need
  // 13.
  EXPECT_NE(errcapt([&] { CISEAI(3, 0, 0, 0, 0, 2, 2, 1, 1, 2978, 2977, 2976, w.data(), 10); }).find("CISEAI"),
            std::string::npos);
}

TEST_F(CISEAITest, GetDagGivesOneDiagonalFromEveryMemoryPath) {
  const long n = 7;
  std::vector<real8> m(n * n);
  for (long k = 0; k < n * n; ++k) m[k] = 0.5 * k - 3.0;
  xwrite(2999, m.data(), n * n);
  std::vector<real8> want(n);
  for (long i = 0; i < n; ++i) want[i] = m[i * n + i];
  // These lengths take the whole-matrix, column, single-element and file-only paths in turn.
  // IFileD is refilled with junk first, so a stale diagonal would show.
  for (long len : {n * n + 5, 2 * n, n, 1L}) {
    SCOPED_TRACE(len);
    std::vector<real8> v(len, -99.0);
    const std::vector<real8> junk(n, 1e9);
    xwrite(2987, junk.data(), n);
    GetDag(n, 2999, 2987, v.data(), len);
    EXPECT_EQ(read(2987, n), want);
    if (len >= n) {
      EXPECT_EQ(std::vector<real8>(v.begin(), v.begin() + n), want);
    }
  }
  std::vector<real8> v(n);
  GetDag(n, 2999, 0, v.data(), n);
  EXPECT_EQ(v, want);
  // With no file, fewer than N words leaves nowhere for the diagonal, and zero words fails even
  // when a file is given.
  EXPECT_NE(errcapt([&] { GetDag(n, 2999, 0, v.data(), n - 1); }).find("No room in GetDag."), std::string::npos);
  EXPECT_NE(errcapt([&] { GetDag(n, 2999, 2987, v.data(), 0); }).find("No room in GetDag."), std::string::npos);
}

}  // namespace
}  // namespace mrv
