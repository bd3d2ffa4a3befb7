/*
 * Checks that record access by call is one-based and that clear_records restores starting values.
 */
#include "morvane/records.h"

#include <gtest/gtest.h>

namespace mrv {

TEST(Records, OneBasedAccessTouchesTheStoredWord) {
  clear_records();
  IOp(34) = 7;
  EXPECT_EQ(IOp.v[33], 7);
  Munit(9) = 2;
  EXPECT_EQ(Munit.v[8], 2);
  clear_records();
  EXPECT_EQ(IOp(34), 0);
  EXPECT_EQ(IO.IOut, 6);
}

}  // namespace mrv
