#include "util/rwf/recio.h"

#include <gtest/gtest.h>

#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

TEST(RecIO, TrianglesByBlockAndMatricesAtAnOffset) {
  TestRwf rwf;
  const int n = 3;  // 6 words a triangle
  std::vector<real8> t1{1, 2, 3, 4, 5, 6}, t2{7, 8, 9, 10, 11, 12};
  puttri(IRwH, n, t1.data());
  puttri(IRwH, n, t2.data(), 1);
  EXPECT_EQ(itqry(IRwH), 12);
  EXPECT_EQ(gettri(IRwH, n, 1), t2);
  EXPECT_EQ(gettri(IRwH, n), t1);
  // A write of block 0 keeps block 1: the record is never shortened.
  puttri(IRwH, n, t2.data());
  EXPECT_EQ(itqry(IRwH), 12);
  EXPECT_EQ(gettri(IRwH, n, 1), t2);

  std::vector<real8> c{1, 2, 3, 4, 5, 6}, back(6);
  putblk(IRwCA, 3, 2, c.data(), 4);
  EXPECT_EQ(itqry(IRwCA), 10);
  getblk(IRwCA, 3, 2, back.data(), 4);
  EXPECT_EQ(back, c);
  getblk(IRwCA, 2, 2, back.data());
  EXPECT_EQ(back[0], 0.0);  // words never written read as zeros
  EXPECT_EQ(back[3], 0.0);
}

TEST(RecIO, CountedIntegersTwoToAWord) {
  TestRwf rwf;
  for (int n : {1, 2, 5}) {
    std::vector<int4> v(n);
    for (int i = 0; i < n; ++i) v[i] = 100 * i - 7;
    xwrite(IRwCls, std::vector<real8>(10, 1.0).data(), 10);
    putint(IRwCls, v.data(), n);
    EXPECT_EQ(itqry(IRwCls), intowp(n)) << n;  // the whole record is the list
    EXPECT_EQ(getint(IRwCls, n), v) << n;
  }
  // Odd counts: the unused half of the last word is zero on the file.
  std::vector<int4> raw(2 * intowp(5));
  xread(IRwCls, raw.data(), intowp(5));
  EXPECT_EQ(raw.back(), 0);
}

}  // namespace
}  // namespace mrv
