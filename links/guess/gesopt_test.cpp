#include "gesopt.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {
namespace {

TEST(GesOpt, CoreOrReadAndTheRefusalOfAnyOtherValue) {
  struct Case {
    int4 iop5;
    bool read;
    const char* err;
  };
  const Case cases[] = {
      {0, false, ""},
      {1, true, ""},
      {2, false, "Illegal IOp(5)=           2."},
      {-1, false, "Illegal IOp(5)=          -1."},
      {-2147483647 - 1, false, "Illegal IOp(5)= -2147483648."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iop5);
    IOpRec iop{};
    iop(5) = c.iop5;
    const GesOpt o = gesopt(iop);
    EXPECT_EQ(o.Read, c.read);
    EXPECT_EQ(o.Err, c.err);
  }
}

}  // namespace
}  // namespace mrv
