/*
 * Tests the fixed-column reader. They check single fields against the format rules, values running
 * on across cards, reading by column, skipping to a section's end, and the messages for a bad
 * field and for the end of the input.
 */
#include "util/input/fxread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testing/errcapt.h"
#include "util/input/ffread.h"

namespace mrv {
namespace {

TEST(FxRead, FieldsAsAFormatReadsThem) {
  const struct {
    const char* fld;
    int d;
    bool ok;
    real8 x;
  } cases[] = {
      {"", 4, true, 0.0},
      {"     ", 10, true, 0.0},
      {"1", 10, true, 1.0e-10},
      {"1.", 10, true, 1.0},
      {"  0.10000000", 10, true, 0.1},
      {"-25", 2, true, -0.25},
      {"12345678", 8, true, 0.12345678},
      {"1 5", 1, true, 1.5},
      {"1.5D-03", 0, true, 1.5e-3},
      {"1.5d+2", 0, true, 150.0},
      {"1.5E2", 0, true, 150.0},
      {"1.5-3", 0, true, 1.5e-3},
      {"-.5", 3, true, -0.5},
      {"+7", 0, true, 7.0},
      {"15E1", 1, true, 15.0},
      {"abc", 0, false, 0.0},
      {"1.2.3", 0, false, 0.0},
      {"1.0E", 0, false, 0.0},
      {"-", 0, false, 0.0},
      {"1.0x", 0, false, 0.0},
  };
  for (const auto& c : cases) {
    // The start value differs from every expected result, so a success that never stores X would
    // show.
    real8 x = -99.0;
    EXPECT_EQ(fxnum(c.fld, c.d, x), c.ok) << c.fld;
    // The tolerance is relative, with a tiny absolute term so that expected zeros compare too.
    if (c.ok) { EXPECT_NEAR(x, c.x, 1e-15 * std::fabs(c.x) + 1e-300) << c.fld; }
  }
}

TEST(FxRead, ValuesRunOnFromCardToCardAndTheSectionEnds) {
  inptxt("  1.0  2.0  3.0\n  4.0  5.0\n 1  2  0.5\nrest\nof it\n\nnext\n");
  std::vector<real8> x(5);
  // Five values at three per card take the first two cards. The third card is left for fxcard.
  fxreals(5, 3, 5, 0, x.data(), "test values");
  EXPECT_EQ(x, (std::vector<real8>{1, 2, 3, 4, 5}));
  const std::string c = fxcard("a triple");
  EXPECT_EQ(fxint(c, 1, 3, "I"), 1);
  EXPECT_EQ(fxint(c, 4, 3, "J"), 2);
  EXPECT_DOUBLE_EQ(fxreal(c, 7, 20, 0, "value"), 0.5);
  // This skips "rest", "of it" and the blank line, so the next card is "next".
  rdweof();
  EXPECT_EQ(fxcard("next"), "next");
  inpcls();
}

TEST(FxRead, ABadFieldOrTheEndOfTheInputEndsTheLink) {
  inptxt("  1.0  x.0\n");
  std::vector<real8> x(2);
  std::string out = errcapt([&] { fxreals(2, 2, 5, 0, x.data(), "the forces"); });
  EXPECT_NE(out.find(" Input line 1, columns 6-10: \"  x.0\" is not a number (the forces).\n"), std::string::npos)
      << out;
  // The only line was consumed by fxreals, so the input is at its end.
  out = errcapt([&] { fxcard("the energy"); });
  EXPECT_NE(out.find("The input ended where the energy was expected."), std::string::npos) << out;
  inpcls();
}

}  // namespace
}  // namespace mrv
