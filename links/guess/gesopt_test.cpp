/*
 * Checks that gesopt maps IOp(5) values 0, 1 and 2 to the atomic, read and core guesses, and that
 * 3, -1 and the smallest int4 are refused, with From left at Src::Sad and the value printed in
 * Err.
 */
#include "gesopt.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {
namespace {

TEST(GesOpt, AtomsReadOrCoreAndTheRefusalOfAnyOtherValue) {
  using Src = GesOpt::Src;
  struct Case {
    int4 iop5;
    Src from;
    const char* err;
  };
  const Case cases[] = {
      {0, Src::Sad, ""},
      {1, Src::Read, ""},
      {2, Src::Core, ""},
      {3, Src::Sad, "Illegal IOp(5)=           3."},
      {-1, Src::Sad, "Illegal IOp(5)=          -1."},
      {-2147483647 - 1, Src::Sad, "Illegal IOp(5)= -2147483648."},
  };
  for (const Case& c : cases) {
    // Each failure names the IOp(5) of its case.
    SCOPED_TRACE(c.iop5);
    IOpRec iop{};
    iop(5) = c.iop5;
    const GesOpt o = gesopt(iop);
    EXPECT_EQ(o.From, c.from);
    EXPECT_EQ(o.Err, c.err);
  }
}

}  // namespace
}  // namespace mrv
