// The echo line builder.
#include <gtest/gtest.h>

#include "testing/zfix.h"

namespace mrv {

namespace {
template <class F>
std::string printed(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(SZPrnt, FieldsLineUpInColumns) {
  // A real not negative gets a leading blank, so 1.5 and -1.5 end in the
  // same column of their fields of at least 10.
  std::string out = printed([] {
    SZPrnt(0);
    SZPrnt(1, 1.5, 2);
    SZPrnt(1, -1.5, 2);
    SZPrnt(1, 12, 1);
    SZPrnt(1, std::string_view("ab"), 3);
    SZPrnt(1, std::string_view("cd"), -3);
    SZPrnt(1, std::string_view("C1"), 6);
    SZPrnt(1, 7, 0);
    SZPrnt(2);
  });
  EXPECT_EQ(out, "  1.50000  -1.50000  12   ab       -cd      C1     7\n");
  // An empty line, and a line that fills up: cut at 80 characters.
  out = printed([] {
    SZPrnt(2);
    for (int i = 0; i < 20; ++i) SZPrnt(1, 123.25, 2);
    SZPrnt(2);
  });
  std::string full;
  for (int i = 0; i < 8; ++i) full += " 123.25000 ";  // fields of 10 and the blank after each
  EXPECT_EQ(out, " SZPrnt outputs null string.\n " + full.substr(0, 80) + "\n");
}

TEST(SZPrnt, BadTypeAndOpCode) {
  std::string out = errcapt([] { SZPrnt(1, 5, -1); });
  EXPECT_EQ(out, " Unrecognized value of Type in SZPrnt:     -1\n");
  out = errcapt([] { SZPrnt(3); });
  EXPECT_EQ(out, " Bad op-code in SZPrnt:    3\n");
  SZPrnt(0);
}

TEST(ZCentr, LabelsNumbersAndReals) {
  char lab[32];
  int p = 0;
  for (const char* l : {"C1", "O2", "H3"}) putitm(lab, 32, p, l);
  inptxt("O2 3 1.25 -1 2.5 H3 x\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  int4 ic;
  real8 x = 0.0;
  testing::internal::CaptureStdout();
  zcentr(false, false, true, ic, lab, 4, x);
  EXPECT_EQ(ic, 2);
  zcentr(false, false, true, ic, lab, 4, x);
  EXPECT_EQ(ic, 3);
  zcentr(false, false, true, ic, lab, 4, x);
  EXPECT_EQ(ic, -2);
  EXPECT_DOUBLE_EQ(x, 1.25);
  zcentr(false, false, true, ic, lab, 4, x);
  EXPECT_EQ(ic, -1);
  EXPECT_DOUBLE_EQ(x, 2.5);
  testing::internal::GetCapturedStdout();
  // The label of a later card is not found.
  std::string out = errcapt([&] { zcentr(false, false, true, ic, lab, 3, x); });
  EXPECT_EQ(out, " Unknown center H3\n Input line 1: O2 3 1.25 -1 2.5 H3 x\n");
  // A label of 4 characters is taken, 5 are not.
  inptxt("Ab12 Ab123\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  out = errcapt([&] { zcentr(false, false, true, ic, lab, 4, x); });
  EXPECT_EQ(out, " Unknown center Ab12\n Input line 1: Ab12 Ab123\n");
  out = errcapt([&] { zcentr(false, false, true, ic, lab, 4, x); });
  EXPECT_EQ(out, " Center name \"Ab123\" is too long.\n Input line 1: Ab12 Ab123\n");
}

TEST(ZValFd, NumbersAndSignedSymbols) {
  std::vector<char> sym(LenSym, ' ');
  inptxt("1.5 90 -rx ry -\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  int pos = 0, nund = 0;
  real8 v;
  int4 ref;
  std::string out = printed([&] {
    SZPrnt(0);
    ZValFd(true, v, ref, sym.data(), pos, nund, true, true);
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_EQ(ref, 2);
    ZValFd(true, v, ref, sym.data(), pos, nund, false, true);  // no "0" item
    EXPECT_DOUBLE_EQ(v, 90.0);
    ZValFd(true, v, ref, sym.data(), pos, nund, true, true);
    EXPECT_EQ(ref, -3);
    ZValFd(true, v, ref, sym.data(), pos, nund, true, true);
    EXPECT_EQ(ref, 3);
    SZPrnt(2);
  });
  EXPECT_EQ(nund, 2);
  putdel(sym.data(), LenSym, pos, DelEnd);
  EXPECT_EQ(ZFix::items(sym.data(), LenSym), (std::vector<std::string>{"0", "rx", "ry", "<5>"}));
  EXPECT_EQ(out, "  1.50000   90.00000 -rx      ry\n");
  // A minus sign alone is no symbol: said in the user's words.
  out = errcapt([&] { ZValFd(false, v, ref, sym.data(), pos, nund, true, true); });
  EXPECT_EQ(out,
            " Input line 1: 1.5 90 -rx ry -\n Field 5 is a \"-\" alone: a minus sign is written against the number or "
            "the variable it belongs to, without a blank, as in \"-0.757\" or \"-r\".\n");
}

}  // namespace mrv
