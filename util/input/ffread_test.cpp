#include "util/input/ffread.h"

#include <gtest/gtest.h>

#include "testing/errcapt.h"

namespace mrv {

namespace {
struct Want {
  std::string_view kind;
  const char* text;
  int4 i;
  real8 x;
};
}  // namespace

TEST(FFRead, FieldKindsAndSeparators) {
  // Blanks, tabs and commas separate fields; runs of them count as one.
  inptxt("C1 , 1\t1.09,,2 -109.5 R1 -R1 1e-2 2.5D1 .5 5. +7 1.5.3 1E 90\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  const Want want[] = {{FFStr, "C1", 0, 0.0},    {FFInt, "1", 1, 1.0},        {FFFp, "1.09", 0, 1.09},
                       {FFInt, "2", 2, 2.0},     {FFFp, "-109.5", 0, -109.5}, {FFStr, "R1", 0, 0.0},
                       {FFStr, "-R1", 0, 0.0},   {FFFp, "1e-2", 0, 0.01},     {FFFp, "2.5D1", 0, 25.0},
                       {FFFp, ".5", 0, 0.5},     {FFFp, "5.", 0, 5.0},        {FFInt, "+7", 7, 7.0},
                       {FFStr, "1.5.3", 0, 0.0}, {FFStr, "1E", 0, 0.0},       {FFInt, "90", 90, 90.0}};
  int n = 0;
  for (const Want& w : want) {
    FFld f = ffget();
    ++n;
    EXPECT_EQ(f.Kind, w.kind) << w.text;
    EXPECT_EQ(f.S, w.text);
    EXPECT_EQ(f.Num, n);
    if (w.kind == FFInt) {
      EXPECT_EQ(f.I, w.i);
    }
    if (w.kind != FFStr) {
      EXPECT_DOUBLE_EQ(f.X, w.x) << w.text;
    }
  }
  FFld e = ffget();
  EXPECT_EQ(e.Kind, FFEnd);
  EXPECT_EQ(e.Num, n + 1);
  EXPECT_EQ(ffget().Kind, FFEnd);  // stays at the end
  // The same cut of the whole card, by place.
  const auto at = fffields(ffcard());
  ASSERT_EQ(at.size(), std::size(want));
  for (std::size_t k = 0; k < at.size(); ++k)
    EXPECT_EQ(ffcard().substr(at[k].first, at[k].second), want[k].text) << k;
  EXPECT_TRUE(fffields(" ,\t ").empty());
}

// A caller's note on the card comes with the card in an error message, for
// that card alone.
TEST(FFRead, ANoteGoesWithItsCard) {
  inptxt("H 1 0 0\nH 1 x\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  ffnote(" A note on the card.");
  EXPECT_NE(errcapt([] { fferr("END "); }).find(" Input line 1: H 1 0 0\n A note on the card.\n"), std::string::npos);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(errcapt([] { fferr("END "); }).find("A note"), std::string::npos);
}

TEST(FFRead, BlankCardsEndOfInputAndLineCount) {
  inptxt("first\n   \t \nlast without line end");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(ffget().S, "first");
  EXPECT_EQ(ffline(), 1);
  ASSERT_EQ(ffread(), 0);  // a blank card is a card: its first field is END
  EXPECT_EQ(ffget().Kind, FFEnd);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(ffget().S, "last");
  EXPECT_EQ(inpcnt(), 3);
  EXPECT_EQ(ffread(), 1);
  EXPECT_EQ(ffread(), 1);
  EXPECT_EQ(inpcnt(), 3);
}

TEST(FFRead, CursorSkipsLinesFromTheStartLikeDrum) {
  inptxt("a\r\nb\nc\n");
  std::string line;
  ASSERT_EQ(inprd(line), 0);
  EXPECT_EQ(line, "a");  // carriage return dropped
  long n = -1;
  EXPECT_EQ(inpskp(2, n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(inpcnt(), 2);
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(ffget().S, "c");
  EXPECT_EQ(ffline(), 3);
  EXPECT_EQ(inpskp(0, n), 0);  // nothing skipped: rewound only
  EXPECT_EQ(inpcnt(), 0);
  EXPECT_EQ(inpskp(5, n), 1);  // the input ends after 3 lines
  EXPECT_EQ(n, 3);
  inpcls();
  EXPECT_EQ(inprd(line), 1);  // no input: end at once
  ffset(0);
  EXPECT_EQ(ffread(), 1);
}

TEST(FFRead, TypedGetsTakeWholeNumbersAsRealsAndDefaultsAtTheEnd) {
  inptxt("3 90 1.5\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  EXPECT_EQ(iffget(0, 0), 3);
  EXPECT_DOUBLE_EQ(rffget(0, 0.0), 90.0);
  EXPECT_DOUBLE_EQ(rffget(0, 0.0), 1.5);
  EXPECT_EQ(iffget(-1, 42), 42);
  EXPECT_DOUBLE_EQ(rffget(-1, 2.5), 2.5);
}

// Logical fields: the words in any letter case, integers by their lowest
// bit, the default at the end of the card; anything else is refused.
TEST(FFRead, LogicalFields) {
  inptxt("t .False. TRUE f 3 0 yes\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  EXPECT_TRUE(lffget(0, false));
  EXPECT_FALSE(lffget(0, true));
  EXPECT_TRUE(lffget(0, false));
  EXPECT_FALSE(lffget(0, true));
  EXPECT_TRUE(lffget(0, false));
  EXPECT_FALSE(lffget(0, true));
  const std::string out = errcapt([] { lffget(-1, true); });
  EXPECT_NE(out.find("yes"), std::string::npos) << out;
  EXPECT_TRUE(lffget(-1, true));
  EXPECT_FALSE(lffget(-1, false));
}

TEST(FFRead, ErrorsNameTheFieldAndTheCard) {
  struct Case {
    const char* input;
    int ngets;  // plain ffget calls before the failing one
    int what;   // 0 iffget(0), 1 rffget(0), 2 fferr("INT STR END "), 3 fferr("")
    const char* msg;
  } cases[] = {
      {"H 1 abc\n", 2, 1, " Field 3 \"abc\" is STR: FP expected.\n Input line 1: H 1 abc\n"},
      {"H 1.5\n", 1, 0, " Field 2 \"1.5\" is FP: INT expected.\n"},
      {"H\n", 1, 0, " Field 2 is missing: INT expected.\n"},
      {"H 1.5\n", 2, 2, " Field 2 \"1.5\" is FP: INT, STR or END expected.\n"},
      {"H 1.5\n", 2, 3, " Field 2 \"1.5\" (FP) is not accepted here.\n"},
      {"H 99999999999\n", 1, 4, " Number \"99999999999\" in field 2 is out of range.\n"},
      {"H 1.0e999\n", 1, 4, " Number \"1.0e999\" in field 2 is out of range.\n"},
      // A dash of another alphabet where "-" is meant (copied from a
      // document): named, with the field as it should be written.
      {"H 0.0 \xE2\x88\x92" "0.757 0.587\n", 2, 4,
       " Field 3, \"\xE2\x88\x92" "0.757\", holds the character U+2212 (minus sign) where \"-\" is meant: write it with "
       "the \"-\" of the keyboard, \"-0.757\".\n"},
      {"H 1 \xE2\x80\x93" "r\n", 2, 4, " holds the character U+2013 (en dash) where \"-\" is meant"},
      {"H 1.0e\xEF\xBC\x8D" "5\n", 1, 4, "U+FF0D (fullwidth hyphen-minus) where \"-\" is meant: write it with the \"-\" "
                                   "of the keyboard, \"1.0e-5\".\n"},
  };
  for (const Case& c : cases) {
    inptxt(c.input);
    ffset(0);
    ASSERT_EQ(ffread(), 0);
    std::string out = errcapt([&] {
      for (int i = 0; i < c.ngets; ++i) ffget();
      switch (c.what) {
        case 0:
          iffget(0, 0);
          break;
        case 1:
          rffget(0, 0.0);
          break;
        case 2:
          fferr("INT STR END ");
          break;
        case 3:
          fferr("");
          break;
        default:
          ffget();
          break;
      }
    });
    EXPECT_NE(out.find(c.msg), std::string::npos) << c.input << "\n" << out;
    EXPECT_NE(out.find(" Input line 1: "), std::string::npos) << out;
  }
}

TEST(FFRead, OverLongCardsAndControlCharactersAreRefused) {
  inptxt("ok\n" + std::string(LenCrd + 1, 'x') + "\n");
  ffset(0);
  ASSERT_EQ(ffread(), 0);
  std::string out = errcapt([] { (void)ffread(); });
  EXPECT_EQ(out, " Input line 2 is longer than 1024 characters.\n");
  // Trailing blanks do not count towards the length.
  inptxt(std::string(LenCrd, 'y') + "     \n");
  ffset(0);
  EXPECT_EQ(ffread(), 0);
  inptxt(std::string("C 1\x01 2\n"));
  ffset(0);
  out = errcapt([] { (void)ffread(); });
  EXPECT_EQ(out, " Input line 1 holds a control character (code 1).\n");
}

}  // namespace mrv
