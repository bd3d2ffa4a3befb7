/*
 * Writes layer data for three atoms, reads them back and checks each entry. Guard and sentinel
 * entries show that neither the write nor the read goes past the last atom. It then checks that a
 * read for another atom count, or of a record nothing wrote, is refused. A last test packs two
 * integers into one word and unpacks them again.
 */
#include "util/molecule/rdwron.h"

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

// Each test gets its own rwf object, which the tests use as the file holding the internal records.
class RdWrOn : public ::testing::Test {
 protected:
  TestRwf rwf;
};

TEST_F(RdWrOn, LayerDataComeBackForAnOddNumberOfAtoms) {
  const int n = 3;
  int4 q[MaxLay] = {0, -1, 2, 0}, m[MaxLay] = {1, 2, 3, 0};
  // A guard entry after the atoms shows that nothing is written past them.
  std::vector<int4> lay = {1, 3, 2, 77}, ian = {0, 1, 0, 77}, ity = {0, 5, 0, 77}, lia = {0, 2, 0, 77};
  std::vector<real8> chg = {0, 0.25, 0, 77}, dis = {0, 0.72, 0, 77};
  rdwron(1, IRwLay, n, q, m, lay.data(), ian.data(), ity.data(), lia.data(), chg.data(), dis.data());
  EXPECT_EQ(itqry(IRwLay), lenlay(n));
  // Five header words for ten integers, four integer columns of two words each for three atoms,
  // and two real columns of three words: 19.
  EXPECT_EQ(lenlay(n), 5 + 4 * 2 + 2 * 3);

  // The -9 sentinels show which entries the read fills.
  int4 q2[MaxLay], m2[MaxLay];
  std::vector<int4> lay2(4, -9), ian2(4, -9), ity2(4, -9), lia2(4, -9);
  std::vector<real8> chg2(4, -9), dis2(4, -9);
  rdwron(2, IRwLay, n, q2, m2, lay2.data(), ian2.data(), ity2.data(), lia2.data(), chg2.data(), dis2.data());
  for (int k = 0; k < MaxLay; ++k) {
    EXPECT_EQ(q2[k], q[k]);
    EXPECT_EQ(m2[k], m[k]);
  }
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(lay2[i], lay[i]);
    EXPECT_EQ(ian2[i], ian[i]);
    EXPECT_EQ(ity2[i], ity[i]);
    EXPECT_EQ(lia2[i], lia[i]);
    EXPECT_EQ(chg2[i], chg[i]);
    EXPECT_EQ(dis2[i], dis[i]);
  }
  // Entry 3 lies past the three atoms, so it must keep its sentinel even though the integer
  // columns are read through whole words.
  for (auto* v : {&lay2, &ian2, &ity2, &lia2}) EXPECT_EQ((*v)[3], -9);
  EXPECT_EQ(chg2[3], -9);

  // Another molecule, or no record at all (the record after it, which
  // nothing wrote): refused before anything is read.
  auto read = [&](int F, int N) {
    // Captures the message that ends the link, so the test can inspect it.
    return errcapt(
        [&] { rdwron(2, F, N, q2, m2, lay2.data(), ian2.data(), ity2.data(), lia2.data(), chg2.data(), dis2.data()); });
  };
  // A 4-atom record would take 5 + 8 + 8 = 21 words, not 19, so the length test refuses it.
  std::string out = read(IRwLay, 4);
  EXPECT_NE(out.find("do not belong to a molecule of 4 atoms"), std::string::npos) << out;
  // The refusal comes before any column is read.
  EXPECT_EQ(lay2[3], -9);
  out = read(IRwLay + 1, 3);
  EXPECT_NE(out.find("do not belong"), std::string::npos) << out;
}

// A negative and a positive value must both survive the round trip through one real word.
TEST(BnPack, TwoIntegersInOneWord) {
  real8 w = 0.0;
  bnpack(-7, 123456, &w);
  int4 a = 0, b = 0;
  bnupak(&w, a, b);
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, 123456);
}

}  // namespace
}  // namespace mrv
