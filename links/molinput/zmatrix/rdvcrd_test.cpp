// Definition cards (flag codes, steps), their listing lines, binding, and
// the replacement values of a stored Z-matrix.
#include <gtest/gtest.h>

#include "testing/zfix.h"

namespace mrv {

TEST(RdVCrd, FlagCodesValuesAndSteps) {
  struct Case {
    const char* card;
    bool scan;
    bool val;
    real8 value;
    bool flag;
    int4 code;  // 99: left as the caller set it
    bool step;
    real8 stepv;
  } cases[] = {
      {"r 1.5", false, true, 1.5, false, 99, false, 0.0},
      {"r 2", false, true, 2.0, false, 99, false, 0.0},  // a whole number is a value
      {"r", false, false, 0.0, false, 99, false, 0.0},   // a name alone
      {"r F", false, false, 0.0, true, -1, false, 0.0},
      {"r f 0.1", false, false, 0.0, true, -1, true, 0.1},
      {"r 1.5 T", false, true, 1.5, true, 0, false, 0.0},
      {"r 1.5 A", false, true, 1.5, true, 0, false, 0.0},
      {"r 1.5 H 0.7", false, true, 1.5, true, 1, true, 0.7},
      {"r 1.5 D", false, true, 1.5, true, 3, false, 0.0},
      {"r 1.5 S 10 0.05", false, true, 1.5, true, -1011, true, 0.05},
      {"r 1.5 S", false, true, 1.5, true, -1001, false, 0.0},
      {"r 1.5 3", false, true, 1.5, true, 3, false, 0.0},
      {"r 1.5 3", true, true, 1.5, true, -1004, false, 0.0},  // scans allowed
      {"r 1.5 -1", false, true, 1.5, true, -1, false, 0.0},
      {"r * F", false, false, 0.0, true, -1, false, 0.0},
      {"r *", false, false, 0.0, false, 99, false, 0.0},
      {"r,1.5,S,4,1", false, true, 1.5, true, -1005, true, 1.0},
  };
  for (const Case& c : cases) {
    inptxt(std::string(c.card) + "\n");
    ffset(0);
    std::string name;
    bool hv = true, hf = true, hs = true;
    real8 v = 0.0, st = 0.0;
    int4 code = 99;
    ASSERT_TRUE(RdVCrd(c.scan, name, hv, v, hf, code, hs, st)) << c.card;
    EXPECT_EQ(name, "r");
    EXPECT_EQ(hv, c.val) << c.card;
    if (c.val) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.card;
    }
    EXPECT_EQ(hf, c.flag) << c.card;
    EXPECT_EQ(code, c.code) << c.card;
    EXPECT_EQ(hs, c.step) << c.card;
    if (c.step) {
      EXPECT_DOUBLE_EQ(st, c.stepv) << c.card;
    }
  }
}

TEST(RdVCrd, EndsOfTheSection) {
  for (const char* in : {"\n", "   \n", "Constants:\n", "constant\n", ""}) {
    inptxt(in);
    ffset(0);
    std::string name;
    bool hv, hf = true, hs;
    real8 v, st;
    int4 code = 7;
    EXPECT_FALSE(RdVCrd(false, name, hv, v, hf, code, hs, st)) << '"' << in << '"';
    EXPECT_EQ(code, 7);
  }
}

// Columns (from 0, the line's leading blank): name 1, value 20 plus one each
// when not negative, below 100 and below 10, flag code 30 (31 below 10),
// step 38 by the value's rule, "NOT FOUND" 48.
TEST(PrVar, ListingColumns) {
  testing::internal::CaptureStdout();
  PrVar(true, false, "r1", 1.09, 0, 0.0);
  PrVar(true, true, "a12", -104.5, -1, 0.0);
  PrVar(true, true, "d", 180.0, -1004, 10.0);
  PrVar(true, true, "x", 12.5, 12, -0.05);
  PrVar(false, false, "q", 1.0, 0, 0.0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            " r1                    1.09000\n"
            " a12                -104.50000 -1        0.00000\n"
            " d                   180.00000Scan 3    10.00000\n"
            " x                    12.5000012        -0.05000\n"
            " q                     1.00000                  NOT FOUND IN Z-MATRIX.\n");
}

TEST(NewVar, ReplacementValues) {
  ZFix f;
  f.run("C\nO 1 r\nH 1 r 2 a\nVariables:\nr 1.2\na 100. H 0.5\n\n");
  ZSubstRec& s = *f.S;
  // Lengths and angles are converted by their use; a card without a flag
  // stores none; a step with the flag H is not stored.
  inptxt("r 1.3 D 0.1\na 110.\nrr 1.0\n");
  ffset(0);
  std::string out = errcapt([&] { newvar(0, TestA0, s, *f.Z); });
  EXPECT_DOUBLE_EQ(s.ZVals[0], 1.3 / TestA0);
  EXPECT_EQ(s.ZFlags[0], 3);
  EXPECT_DOUBLE_EQ(s.ZSteps[0], 0.1 / TestA0);
  EXPECT_DOUBLE_EQ(s.ZVals[1], 110.0 * Deg);
  EXPECT_EQ(s.ZFlags[1], 1);
  EXPECT_DOUBLE_EQ(s.ZSteps[1], 0.5);  // from zget: a force constant, not converted
  EXPECT_EQ(out,
            " Replacement values for variables:\n"
            " r     1.30000  3     0.10000\n"
            " a     110.00000\n"
            " rr    1.00000\n"
            " Attempt to redefine unrecognized symbol \"rr\".\n"
            " Input line 3: rr 1.0\n");
  // IOp(20) = 3: stored as given; H keeps the step out.
  inptxt("r 2.0 H 0.3\n\n");
  ffset(0);
  testing::internal::CaptureStdout();
  newvar(3, TestA0, s, *f.Z);
  testing::internal::GetCapturedStdout();
  EXPECT_DOUBLE_EQ(s.ZVals[0], 2.0);
  EXPECT_EQ(s.ZFlags[0], 1);
  EXPECT_DOUBLE_EQ(s.ZSteps[0], 0.1 / TestA0);
}

TEST(BndSym, SignsAndConstants) {
  char sym[16];
  int p = 0;
  putitm(sym, 16, p, "r");
  putitm(sym, 16, p, "rr");
  int nund = 2;
  bool found = false;
  int4 ref1 = -3000, ref2 = 3000;
  real8 v1 = 0.0, v2 = 0.0;
  int rp = 0;
  BndSym(true, 4, "r", 1.5, sym, rp, ref1, v1, nund, found);
  BndSym(true, 4, "r", 1.5, sym, rp, ref2, v2, nund, found);  // "rr" differs
  EXPECT_TRUE(found);
  EXPECT_EQ(ref1, -4);
  EXPECT_EQ(ref2, 3000);
  EXPECT_EQ(nund, 1);
  rp = 0;
  ref1 = -3000;
  BndSym(false, 0, "r", 1.5, sym, rp, ref1, v1, nund, found);
  EXPECT_EQ(ref1, 0);
  EXPECT_DOUBLE_EQ(v1, -1.5);  // minus the constant
  EXPECT_EQ(nund, 0);
}

}  // namespace mrv
