/*
 * Checks that subvar fills the cards with signed values and rejects a reference past NVar. Also
 * checks that cartvn's names read back in order and that too small an area is refused.
 */
#include "util/molecule/subvar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "util/print/text.h"

namespace mrv {
namespace {

TEST(SubVar, ValuesGoIntoTheCardsWithTheirSigns) {
  // Card 1 keeps its values; card 2 takes a bond length; card 3 takes variable 1 again, variable 2
  // and minus variable 3.
  const int4 lbl[3] = {0, 1, 1}, lal[3] = {0, 0, 2}, lbe[3] = {0, 0, -3};
  const real8 val[3] = {1.8, 1.9, 2.1};
  real8 bl[3] = {5, 6, 7}, al[3] = {5, 6, 7}, be[3] = {5, 6, 7};
  subvar(3, lbl, lal, lbe, 3, val, bl, al, be);
  EXPECT_EQ(bl[0], 5);
  EXPECT_EQ(bl[1], 1.8);
  // One variable can feed several cards.
  EXPECT_EQ(bl[2], 1.8);
  EXPECT_EQ(al[1], 6);
  EXPECT_EQ(al[2], 1.9);
  EXPECT_EQ(be[2], -2.1);
  // With NVar 2, the reference -3 on card 3 is out of range; the message gives 3, not -3.
  std::string out = errcapt([&] { subvar(3, lbl, lal, lbe, 2, val, bl, al, be); });
  EXPECT_NE(out.find("Z-matrix card 3 names variable 3 of only 2."), std::string::npos) << out;
}

TEST(CartVN, NamesOfCartesianVariables) {
  std::vector<char> t(64, ' ');
  cartvn(6, t.data(), 64);
  std::vector<std::string> names;
  std::string it;
  int pos = 0;
  while (getb(t.data(), 64, pos, it) == DelItm) names.push_back(it);
  EXPECT_EQ(names, (std::vector<std::string>{"X1", "Y1", "Z1", "X2", "Y2", "Z2"}));
  EXPECT_EQ(getb(t.data(), 64, pos, it), DelEnd);
  // Ten characters cannot hold six names with their delimiters.
  std::vector<char> small(10, ' ');
  std::string out = errcapt([&] { cartvn(6, small.data(), 10); });
  EXPECT_NE(out.find("do not fit"), std::string::npos);
}

}  // namespace
}  // namespace mrv
