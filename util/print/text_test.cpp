/*
 * Checks the text helpers against fixed cases: keyword matching by leading part, edit distance of
 * misspelt words, numbers as text, writes that must stop at the end of a fixed area, and delimited
 * texts read back in the order written. The buffers are larger than the area handed to the
 * helpers, so bytes past the area show any overrun.
 */
#include "util/print/text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mrv {

TEST(Text, KeywordComparisonIgnoresCaseAndTakesLeadingParts) {
  EXPECT_TRUE(steqhc("M", "Medium", 1));
  EXPECT_TRUE(steqhc("med", "Medium", 3));
  EXPECT_TRUE(steqhc("VARIABLES:", "Variable", 8));
  EXPECT_FALSE(steqhc("Var", "Variable", 8));    // shorter than the count
  EXPECT_FALSE(steqhc("Mediums", "Medium", 7));  // longer than the keyword
  EXPECT_FALSE(steqhc("Lox", "Low", 3));
  // A count of 0 is false even though the empty field equals the keyword's first 0 characters.
  EXPECT_FALSE(steqhc("", "Low", 0));
}

TEST(Text, DistanceOfMisspeltWords) {
  struct {
    const char* a;
    const char* b;
    int d;
  } cases[] = {{"Checkpiont", "CHECKPOINT", 1},  // a swapped pair
               {"Nosym", "NoSymm", 1},           // one left out
               {"B3LPY", "B3LYP", 1},
               {"6-31G(d", "6-31G(d)", 1},
               {"MaxIterr", "MaxIter", 1},
               {"Memroy", "Memory", 1},
               {"SCF", "SCF", 0},
               {"", "HF", 2},
               {"Foo", "HF", 3},
               {"kitten", "sitting", 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(strdst(c.a, c.b), c.d) << c.a << " " << c.b;
    // Each pair is also checked the other way round, so the distance must not depend on argument
    // order.
    EXPECT_EQ(strdst(c.b, c.a), c.d) << c.b << " " << c.a;
  }
}

TEST(Text, NumbersAsText) {
  EXPECT_EQ(decchr(-12), "-12");
  EXPECT_EQ(fmtfp(1.09, 5), "1.09000");
  EXPECT_EQ(fmtfp(-179.5, 5), "-179.50000");
  EXPECT_EQ(fmtfp(123450.0, 5), "1.23450D+05");
  // The value rounds to zero with 3 decimals but keeps its minus sign.
  EXPECT_EQ(fmtfp(-0.0001, 3), "-0.000");
}

TEST(Text, FixedAreasAreNeverOverrun) {
  char buf[8];
  // The '#' bytes beyond the 6-character area must still be there at the end.
  std::memset(buf, '#', sizeof buf);
  int pos = 0;
  EXPECT_TRUE(putb(buf, 6, pos, "abc"));
  EXPECT_FALSE(putb(buf, 6, pos, "defgh"));  // cut at the end of the area
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(std::string(buf, 8), "abcdef##");
  // The area is full at pos 6, so not even a one-byte delimiter fits.
  EXPECT_FALSE(putdel(buf, 6, pos, DelItm));
  // From position 3, "xyz" needs 3 bytes and its delimiter 1 more, 4 in all, but only 3 are left.
  pos = 3;
  EXPECT_FALSE(putitm(buf, 6, pos, "xyz"));  // item and delimiter do not fit: nothing written
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(std::string(buf, 6), "abcdef");
}

TEST(Text, DelimitedTextsReadBackInOrder) {
  char t[32];
  std::memset(t, ' ', sizeof t);
  int pos = 0;
  ASSERT_TRUE(putdel(t, 32, pos, DelEnd));  // an opening kind-5 delimiter
  ASSERT_TRUE(putitm(t, 32, pos, "R1"));
  ASSERT_TRUE(putitm(t, 32, pos, "Angle12"));
  ASSERT_TRUE(putdel(t, 32, pos, DelEnd));
  int rp = 0;
  std::string item;
  // The opening kind-5 delimiter at position 0 is skipped, so the first read yields "R1", not an
  // empty item.
  EXPECT_EQ(getb(t, 32, rp, item), DelItm);
  EXPECT_EQ(item, "R1");
  EXPECT_EQ(getb(t, 32, rp, item), DelItm);
  EXPECT_EQ(item, "Angle12");
  EXPECT_EQ(getb(t, 32, rp, item), DelEnd);
  EXPECT_EQ(item, "");
  EXPECT_EQ(getb(t, 32, rp, item), DelEnd);  // stays at the end
  // Without the opening delimiter, and an area that ends without one.
  char u[4] = {'0', DelItm, 'a', 'b'};
  rp = 0;
  EXPECT_EQ(getb(u, 4, rp, item), DelItm);
  EXPECT_EQ(item, "0");
  // The area ends after "ab" with no delimiter: the text is still returned and the result is 0.
  EXPECT_EQ(getb(u, 4, rp, item), 0);
  EXPECT_EQ(item, "ab");
}

}  // namespace mrv
