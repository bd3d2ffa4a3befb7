#include "util/scf/densto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// Densities stored by code come back as stored; storing a code again
// replaces it and leaves the others; the record holds the layout of the
// directory (count and -1, then code and length before each density).
TEST(Densto, StoreReadReplace) {
  TestRwf rwf;
  const std::vector<real8> a = {1, 2, 3, 4, 5, 6}, b = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                           c = {-1, -2, -3, -4, -5, -6};
  densto(6, IRwGDn, 5, -1, wlen(a.size()), a.data(), nullptr, 0);
  densto(6, IRwGDn, 8, -1, wlen(b.size()), b.data(), nullptr, 0);
  std::vector<real8> p(12, 0.0);
  ASSERT_TRUE(denget(IRwGDn, 5, 6, p.data()));
  EXPECT_EQ(std::vector<real8>(p.begin(), p.begin() + 6), a);
  ASSERT_TRUE(denget(IRwGDn, 8, 12, p.data()));
  EXPECT_EQ(p, b);
  densto(6, IRwGDn, 5, -1, wlen(c.size()), c.data(), nullptr, 0);
  ASSERT_TRUE(denget(IRwGDn, 5, 6, p.data()));
  EXPECT_EQ(std::vector<real8>(p.begin(), p.begin() + 6), c);
  ASSERT_TRUE(denget(IRwGDn, 8, 12, p.data()));
  EXPECT_EQ(p, b);
  EXPECT_EQ(denlen(IRwGDn, 5), 6);
  EXPECT_EQ(denlen(IRwGDn, 8), 12);
  std::vector<real8> all(itqry(IRwGDn));
  ASSERT_EQ(all.size(), 1u + 1 + 12 + 1 + 6);
  xread(IRwGDn, all.data(), wlen(all.size()));
  int4 n = 0, mark = 0, code = 0, len = 0;
  bnupak(&all[0], n, mark);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(mark, -1);
  bnupak(&all[1], code, len);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(len, 12);
  bnupak(&all[14], code, len);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(len, 6);
}

// An absent directory, the empty directory that a new reference leaves
// (one word, 0 and -1) and a directory without the code give false and
// leave the caller's array alone.
TEST(Densto, AbsentDensity) {
  TestRwf rwf;
  std::vector<real8> p(3, 42.0);
  EXPECT_FALSE(denget(IRwGDn, 5, 3, p.data()));
  EXPECT_EQ(denlen(IRwGDn, 5), -1);
  real8 w = 0;
  bnpack(0, -1, &w);
  xwrite(IRwGDn, &w, 1);
  EXPECT_FALSE(denget(IRwGDn, 5, 3, p.data()));
  const std::vector<real8> d = {1, 2, 3};
  densto(6, IRwGDn, 8, -1, 3, d.data(), nullptr, 0);
  EXPECT_FALSE(denget(IRwGDn, 5, 3, p.data()));
  EXPECT_EQ(denlen(IRwGDn, 5), -1);
  EXPECT_EQ(p, std::vector<real8>(3, 42.0));
}

// A density of another length than the reader expects, or a record that is
// not a directory, ends the link with a message naming the record.
TEST(Densto, WrongSizeOrDamagedRecordEndsTheLink) {
  TestRwf rwf;
  const std::vector<real8> d = {1, 2, 3, 4, 5, 6};
  densto(6, IRwGDn, 5, -1, 6, d.data(), nullptr, 0);
  std::vector<real8> p(12);
  EXPECT_NE(errcapt([&] { denget(IRwGDn, 5, 12, p.data()); })
                .find("Generalized density 5 on file 603 has 6 words, not 12."),
            std::string::npos);
  std::vector<real8> junk = {3.0, 1.0};
  xwrite(IRwGDn, junk.data(), 2);
  EXPECT_NE(errcapt([&] { denget(IRwGDn, 5, 6, p.data()); })
                .find("The generalized-density directory (file 603) is damaged."),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
