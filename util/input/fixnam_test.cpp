#include "util/input/fixnam.h"

#include <gtest/gtest.h>

namespace mrv {

TEST(Fixnam, ScratchListEntriesAndGeneratedNames) {
  EXPECT_EQ(nextfn("/a:/b/:c", 1), "/a");
  EXPECT_EQ(nextfn("/a:/b/:c", 2), "/b/");
  EXPECT_EQ(nextfn("/a:/b/:c", 3), "c");
  EXPECT_EQ(nextfn("/a:/b/:c", 4), "");
  EXPECT_EQ(nextfn("/only", 1), "/only");
  EXPECT_EQ(nextfn("", 1), "");
  EXPECT_EQ(fixnam("/scr/" + defbsn(), 4711, ".inp"), "/scr/Mrv-4711.inp");
}

}  // namespace mrv
