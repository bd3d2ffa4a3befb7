#include <gtest/gtest.h>

#include "testing/runprog.h"

namespace {

using mrv::testrun::binprog;
using mrv::testrun::runprog;

// A script reads the output into a variable: exactly the four characters,
// no line feed, whatever arguments it is given.
TEST(Machtype, PrintsExactlyI386AndSucceeds) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-x", "anything"}}) {
    auto r = runprog(binprog("machtype"), args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "i386");
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
