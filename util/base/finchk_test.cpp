#include "util/base/finchk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sys/stop.h"

namespace mrv {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A value that is not a number, an infinity of either sign, anywhere in
// the values: the message names the quantity, the first such element and
// what it is; finite values (the largest and the smallest too) pass.
TEST(FinChk, NamesTheFirstValueThatIsNotFinite) {
  struct Case {
    const char* what;
    std::vector<double> v;
    std::string msg;
  } cases[] = {
      {"The SCF energy E(RHF)", {-75.0}, ""},
      {"The gradient", {0.0, -1e-300, std::numeric_limits<double>::max(), -std::numeric_limits<double>::denorm_min()},
       ""},
      {"The SCF energy E(RHF)", {Nan}, "The SCF energy E(RHF) is not a finite number: NaN -- run terminated."},
      {"The kinetic energy KE", {-Inf}, "The kinetic energy KE is not a finite number: -Infinity -- run terminated."},
      {"The gradient (file 584)",
       {0.1, 0.2, 0.3, 0.4, Inf, Nan},
       "The gradient (file 584) is not a finite number (element 5 of 6): +Infinity -- run terminated."},
      {"The polarizability", {Nan, 1.0}, "The polarizability is not a finite number (element 1 of 2): NaN -- run terminated."},
      {"Nothing", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    EXPECT_EQ(finmsg(c.what, c.v.data(), static_cast<long>(c.v.size())), c.msg);
    if (c.msg.empty()) {
      EXPECT_NO_THROW(finchk(c.what, c.v.data(), static_cast<long>(c.v.size())));
    } else {
      try {
        finchk(c.what, c.v.data(), static_cast<long>(c.v.size()));
        ADD_FAILURE() << "no error end";
      } catch (const ErrorEnd& e) {
        EXPECT_EQ(e.message, c.msg);
      }
    }
  }
}

}  // namespace
}  // namespace mrv
