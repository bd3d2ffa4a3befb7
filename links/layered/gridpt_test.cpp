// Grid points: save, restore, records absent at the save, the switches.
#include "gridpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {
// Builds N consecutive values from Base: rec(3, 5.0) gives {5, 6, 7}.
std::vector<real8> rec(int N, real8 Base) {
  std::vector<real8> v(N);
  for (int k = 0; k < N; ++k) v[k] = Base + k;
  return v;
}
// Reads a whole record, or returns an empty vector when it is absent.
std::vector<real8> get(int F) {
  std::vector<real8> v(itqry(F));
  if (!v.empty()) xread(F, v.data(), v.size());
  return v;
}
}  // namespace

// Saves nine grid points, each with its own record contents and switch 7 set to k, then restores
// them in reverse order over changed records.
TEST(GridPt, EveryGridPointRoundTrips) {
  TestRwf rwf;
  ilsw(3, IRwSw, 0);
  for (int k = 1; k <= 9; ++k) {
    xwrite(501, rec(47, 100.0 * k).data(), 47);
    xwrite(584, rec(9, -10.0 * k).data(), 9);
    // Record 585 is deleted so that each grid point saves it with length 0.
    if (itqry(585) > 0) fileio(5, 585, 0, nullptr, 0);
    ilsw(1, 7, k);
    int4 len[NGrdRec];
    GridPt(1, k, len);
    EXPECT_EQ(len[0], 47);
    EXPECT_EQ(len[1], 9);
    EXPECT_EQ(len[2], 0);
    // The file holds the header, records 501 and 584, and the record behind len[19], which the
    // test does not write.
    EXPECT_EQ(itqry(IRwLay + k), intowp(NGrdRec) + 47 + 9 + len[19]);
  }
  // Later calculations overwrite the records and leave one the grid points
  // lack; each restore brings its own state back.
  for (int k = 9; k >= 1; --k) {
    xwrite(501, rec(47, -1.0).data(), 47);
    xwrite(585, rec(3, 5.0).data(), 3);
    ilsw(1, 7, 0);
    int4 len[NGrdRec];
    GridPt(2, k, len);
    EXPECT_EQ(get(501), rec(47, 100.0 * k)) << k;
    EXPECT_EQ(get(584), rec(9, -10.0 * k)) << k;
    // Record 585, written after the saves, must be gone after the restore.
    EXPECT_EQ(itqry(585), 0) << k;
    int4 sw = -1;
    ilsw(2, 7, sw);
    // Switch 7 comes back from the grid point, not from the value 0 set before the restore.
    EXPECT_EQ(sw, k);
  }
}

// Saving grid point 4 a second time without 585 must drop the first save's 585 entirely.
TEST(GridPt, SavingAgainReplaces) {
  TestRwf rwf;
  ilsw(3, IRwSw, 0);
  int4 len[NGrdRec];
  xwrite(501, rec(47, 1.0).data(), 47);
  xwrite(585, rec(78, 2.0).data(), 78);
  GridPt(1, 4, len);
  fileio(5, 585, 0, nullptr, 0);
  xwrite(501, rec(47, 3.0).data(), 47);
  GridPt(1, 4, len);
  EXPECT_EQ(len[2], 0);
  xwrite(585, rec(5, 0.0).data(), 5);
  GridPt(2, 4, len);
  EXPECT_EQ(get(501), rec(47, 3.0));
  EXPECT_EQ(itqry(585), 0);
}

TEST(GridPt, Failures) {
  TestRwf rwf;
  ilsw(3, IRwSw, 0);
  int4 len[NGrdRec];
  // Grid point 5 lives in file 679, IRwLay + 5.
  EXPECT_NE(errcapt([&] { GridPt(2, 5, len); }).find("Grid point 5 (file 679) was never saved."), std::string::npos);
  EXPECT_NE(errcapt([&] { GridPt(1, 10, len); }).find("Grid point 10 does not exist"), std::string::npos);
}

}  // namespace mrv
