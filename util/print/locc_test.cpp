#include "util/print/locc.h"

#include <gtest/gtest.h>

namespace mrv {

TEST(Locc, SearchesOnlyTheGivenColumns) {
  std::string_view s = "abc\\ef\\";
  EXPECT_EQ(locc('\\', s, 1, 6), 4);
  EXPECT_EQ(locc('\\', s, 5, 6), 0);
  EXPECT_EQ(locc('\\', s, 5, 100), 7);  // past the end is not searched
  EXPECT_EQ(locc('\\', s, 0, 3), 0);
  EXPECT_EQ(locc('z', "", 1, 6), 0);
}

}  // namespace mrv
