/*
 * Checks that len575 and maxsv agree over a range of sizes. It also checks that wr575 puts the
 * head, the step list and the variables at the offsets the layout gives, with zeros elsewhere.
 */
#include "util/molecule/svstep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

class SvStep : public ::testing::Test {
 protected:
  TestRwf rwf;
};

// 3 variables and room for 10 points: NTT = 6, 24 + 5 + 1 + 30 + 12 + 60 =
// 132 words, and 10 points back from that length alone.
TEST_F(SvStep, LengthAndRoomOfThreeVariablesAndTenPoints) {
  EXPECT_EQ(len575(3, 10), 132);
  EXPECT_EQ(maxsv(132, 3), 10);
  for (long nvar : {1L, 3L, 9L, 60L})
    for (long max : {1L, 2L, 7L, 10L, 101L}) EXPECT_EQ(maxsv(len575(nvar, max), nvar), max) << nvar << " " << max;
  // Left is 37 - 24 - 12 - 1 = 0, so there is no room.
  EXPECT_EQ(maxsv(24 + 12 + 1, 3), 0);
  // A length below the fixed pieces gives a negative Left, so 0.
  EXPECT_EQ(maxsv(10, 3), 0);
}

TEST_F(SvStep, PiecesWhereTheLayoutPutsThem) {
  OptGrdRec og{};
  og.I[2] = 2;  // the last step
  const std::vector<real8> vars = {1, 2, 3, 11, 12, 13, 21, 22, 23};
  // Steps 0, 1 and 2 are stored as 1, 2 and 3.
  wr575(IRwOpt, og, 3, 10, {0, 1, 2}, vars.data());
  ASSERT_EQ(itqry(IRwOpt), 132);
  std::vector<real8> w(132);
  fileio(2, -IRwOpt, 132, w.data(), 0);
  OptGrdRec back;
  std::memcpy(&back, w.data(), sizeof back);
  EXPECT_EQ(back.I[2], 2);
  EXPECT_EQ(back.I[11], 132);
  int4 list[10];
  std::memcpy(list, &w[24], sizeof list);
  EXPECT_EQ(std::vector<int4>(list, list + 10), (std::vector<int4>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
  // 72 words precede the variables for 3 variables and 10 points.
  const int at = 24 + 5 + 1 + 30 + 12;
  for (int k = 0; k < 9; ++k) EXPECT_EQ(w[at + k], vars[k]) << k;
  // The other seven points' slots stay zero.
  for (int k = 9; k < 60; ++k) EXPECT_EQ(w[at + k], 0.0) << k;
}

}  // namespace
}  // namespace mrv
