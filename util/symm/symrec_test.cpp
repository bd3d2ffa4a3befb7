/*
 * Checks a round trip through wrsym and rdsym on a TestRwf, and that rdsym refuses an absent
 * record and records whose header and length disagree.
 */
#include "util/symm/symrec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

TEST(SymRecIO, WrittenAndReadBack) {
  TestRwf rwf;
  SymRec r{};
  r.NAtoms = 3;
  r.NOp = 2;
  r.Order = 2;
  r.NDOF = 3;
  r.Rot[0] = r.Rot[4] = r.Rot[8] = 1.0;
  r.Rot[9] = -1.0;
  const std::vector<int4> map = {1, 2, 3, 1, 3, 2};
  wrsym(r, map);
  // Six maps pack into three words after the record.
  EXPECT_EQ(itqry(IRwSym), SymWords + 3);
  SymRec b{};
  std::vector<int4> m;
  ASSERT_TRUE(rdsym(b, m));
  EXPECT_EQ(m, map);
  EXPECT_EQ(b.NOp, 2);
  EXPECT_EQ(b.Rot[9], -1.0);
}

TEST(SymRecIO, NoRecordOrOneOfAnotherLayoutIsNotRead) {
  TestRwf rwf;
  SymRec r{};
  std::vector<int4> m;
  EXPECT_FALSE(rdsym(r, m));  // none
  std::vector<double> junk(SymWords + 5, 0.0);
  xwrite(IRwSym, junk.data(), static_cast<wlen>(junk.size()));  // NOp 0
  EXPECT_FALSE(rdsym(r, m));
  // This header passes the range checks with NOp 1, so only the length test can refuse it.
  r.NAtoms = 3;
  r.NOp = 1;
  std::memcpy(junk.data(), &r, sizeof r);  // 3 atoms want 2 words of maps, not 5
  xwrite(IRwSym, junk.data(), static_cast<wlen>(junk.size()));
  EXPECT_FALSE(rdsym(r, m));
}

}  // namespace
}  // namespace mrv
