/*
 * Checks digit and digits together against a table that covers zero, negatives and INT_MIN, whose
 * negation digit.h takes in long.
 */
#include "util/base/digit.h"

#include <gtest/gtest.h>

#include <climits>

namespace mrv {
namespace {

TEST(Digit, DigitsOfTheMagnitude) {
  struct Case {
    int4 v;
    int k;
    int4 digit, above;
  } cases[] = {
      {0, 0, 0, 0},
      {7, 0, 7, 7},
      {7, 1, 0, 0},
      {1012, 0, 2, 1012},
      {1012, 1, 1, 101},
      {1012, 2, 0, 10},
      {1012, 3, 1, 1},
      {1012, 4, 0, 0},
      {-1012, 0, 2, 1012},
      {-1012, 3, 1, 1},
      {1234567, 5, 2, 12},
      {INT_MIN, 9, 2, 2},
      {INT_MIN, 1, 4, 214748364},
  };
  // Both functions are checked on each case; for example, 1012 with K = 1 gives the digit 1, and
  // the value from the tens upward is 101.
  for (const Case& c : cases) {
    EXPECT_EQ(digit(c.v, c.k), c.digit) << c.v << " digit " << c.k;
    EXPECT_EQ(digits(c.v, c.k), c.above) << c.v << " from " << c.k;
  }
}

}  // namespace
}  // namespace mrv
