#include "util/print/fmtnum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mrv {
namespace {

// Reference fields were printed by gfortran 12 with the same descriptor and
// value (WRITE with the format shown in each comment).
struct Case {
  std::string got, want;
};

TEST(Fmtnum, SingleDescriptorsAgainstFortranOutput) {
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {fmtF(-0.001, 5, 2), "-0.00"},  // F5.2: a negative value rounded to zero keeps its sign
      {fmtF(0.125, 5, 2), " 0.12"},   // ties go to even on the exact binary value
      {fmtF(2.675, 6, 2), "  2.67"},  // 2.675 is stored just below 2.675
      {fmtF(0.5, 3, 2), ".50"},       // the leading zero goes when there is no room
      {fmtF(0.5, 4, 2), "0.50"},
      {fmtF(-0.5, 4, 2), "-.50"},
      {fmtF(2.5, 4, 0), "  2."},
      {fmtF(0.0, 2, 1), ".0"},
      {fmtF(-0.0, 8, 3), "  -0.000"},
      {fmtF(-0.25, 0, 3), "-.250"},  // F0.3
      {fmtF(1234.5678, 6, 2), "******"},
      {fmtF(inf, 10, 3), "  Infinity"},
      {fmtF(-inf, 10, 3), " -Infinity"},
      {fmtF(-inf, 4, 3), "-Inf"},
      {fmtF(std::nan(""), 5, 1), "  NaN"},
      {fmtE(1234.5, 10, 4), "0.1234E+04"},
      {fmtE(1234.5, 9, 4), ".1234E+04"},
      {fmtE(-1234.5, 10, 4), "-.1234E+04"},
      {fmtE(0.5, 8, 2), "0.50E+00"},
      {fmtE(-0.5, 7, 2), "*******"},
      {fmtE(0.0, 10, 3), " 0.000E+00"},
      {fmtE(-0.0, 10, 3), "-0.000E+00"},
      {fmtE(1.0e100, 12, 4), "  0.1000+101"},  // three exponent digits drop the letter
      {fmtE(1.0e-100, 12, 4), "  0.1000E-99"},
      {fmtE(1.0e-5, 12, 4, 3), " 0.1000E-004"},   // E12.4E3
      {fmtE(3.0, 12, 4, 0, -1), "  0.0300E+02"},  // -1PE12.4
      {fmtE(3.0, 12, 4, 0, 2), "  30.000E-01"},   // 2PE12.4
      {fmtD(1.0e-4, 9, 2, 1), " 1.00D-04"},       // 1PD9.2
      {fmtD(1.0e-120, 12, 4, 1), "  1.0000-120"},
      {fmtD(1.0e-310, 12, 4), "  0.1000-309"},
      {fmtES(12345.0, 10, 3), " 1.234E+04"},
      {fmtG(1.0, 12, 5), "  1.0000    "},
      {fmtG(0.0, 12, 5), "  0.0000    "},
      {fmtG(123456.0, 12, 5), " 0.12346E+06"},
      {fmtG(99999.5, 12, 5), " 0.10000E+06"},     // rounds up past the F range
      {fmtG(0.09999996, 12, 5), " 0.10000    "},  // rounds up into the F range
      {fmtG(0.01, 12, 5, 0, 1), " 1.00000E-02"},  // 1PG12.5
      {fmtG(1.0e10, 12, 5, 3), "0.10000E+011"},   // G12.5E3
      {fmtI(123456, 5), "*****"},
      {fmtI(-7, 5, 3), " -007"},
      {fmtI(0, 5, 0), "     "},
      {fmtI(-42, 0), "-42"},
      {fmtL(true, 3), "  T"},
      {fmtA("abcdef", 3), "abc"},
      {fmtA("abc", 8), "     abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Fmtnum, WholeFormatsAgainstFortranOutput) {
  std::vector<int> ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(fmt("(1X,5I3)", fmtlist(ints.data(), 12)), "   1  2  3  4  5\n   6  7  8  9 10\n  11 12\n");
  EXPECT_EQ(fmt("(A,3X)", {"[x"}), "[x\n");  // trailing blanks are not written
  EXPECT_EQ(fmt("(A,T10,A,TL3,A)", {"abc", "def", "X"}), "abc      Xef\n");
  EXPECT_EQ(fmt("(2(I2,1X),/,F4.1)", {1, 2, 3.0}), " 1  2\n 3.0\n");
  EXPECT_EQ(fmt("(' E=',F8.3,' au')", {1.5}), " E=   1.500 au\n");
  EXPECT_EQ(fmt("(1X,I3,:,' and',I3)", {5}), "   5\n");
  EXPECT_EQ(fmt("(1X,I3,' and',I3)", {5}), "   5 and\n");
  EXPECT_EQ(fmt("(1X,2I3/(1X,3F6.1))", {1, 2, 1.0, 2.0, 3.0, 4.0, 5.0}),
            "   1  2\n    1.0   2.0   3.0\n    4.0   5.0\n");
  EXPECT_EQ(fmt("(A,1P,E12.4,F10.4,A)", {"[", 3.0, 3.0, "]"}), "[  3.0000E+00   30.0000]\n");
  EXPECT_EQ(fmt("(A,G10.3,A)", {"[", 7, "]"}), "[         7]\n");
  EXPECT_EQ(fmt("(' It''s',1PD9.2)", {1.0e-4}), " It's 1.00D-04\n");
  EXPECT_EQ(fmt("(\" /IOp/:\")"), " /IOp/:\n");
  EXPECT_EQ(fmt("(1X,I5)", {2.5}), " *****\n");  // an I descriptor never prints a real
  EXPECT_EQ(fmt("(1X,L2,A4)", {false, "ab"}), "  F  ab\n");
  EXPECT_EQ(fmt("(1X,I5", {1}), "Bad format: (1X,I5\n");
}

// Each field that loses its number (asterisks, NaN, infinities) is
// remembered, the first of them, until cleared; a field that holds its
// number is not.
TEST(Fmtnum, RemembersTheFirstLostNumber) {
  const struct {
    std::string (*field)();
    const char* lost;  // empty: the number fits
  } cases[] = {
      {[] { return fmtF(-74.9631483879, 16, 10); }, ""},
      {[] { return fmtI(-99999, 6); }, ""},
      {[] { return fmtF(2147483.647, 7, 3); }, "does not fit its field (2147483.647 in a field of 7 characters)"},
      {[] { return fmtI(123456, 5); }, "does not fit its field (123456 in a field of 5 characters)"},
      {[] { return fmtE(1.0, 9, 0); }, "does not fit its field (a value its format cannot print, in a field of 9 "
                                       "characters)"},
      {[] { return fmtF(std::nan(""), 12, 6); }, "is not finite (NaN)"},
      {[] { return fmtE(-std::numeric_limits<double>::infinity(), 12, 4); }, "is not finite (-Infinity)"},
      {[] { return fmt("(1X,F7.3)", {1.0e7}); }, "does not fit its field (10000000.000 in a field of 7 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lost);
    fmtlostclear();
    c.field();
    EXPECT_EQ(fmtlost(), c.lost);
  }
  // The first one stays.
  fmtlostclear();
  fmtI(123456, 5);
  fmtF(std::nan(""), 12, 6);
  EXPECT_EQ(fmtlost(), "does not fit its field (123456 in a field of 5 characters)");
  fmtlostclear();
  EXPECT_EQ(fmtlost(), "");
}

}  // namespace
}  // namespace mrv
