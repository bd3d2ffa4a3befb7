// The functional's line of the SCF's settings: each component by its name
// and its kind, so that two components of one name (PBE's exchange and
// correlation) are told apart, and no kind said twice.
#include "fofdft.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {

TEST(DftSet, EachComponentNamesItsKind) {
  const struct {
    const char* fun;
    const char* part;
  } cases[] = {
      {"PBE",
       " Kohn-Sham SCF with the functional PBE: 1.0000 Perdew, Burke & Ernzerhof exchange + 1.0000 Perdew, Burke & "
       "Ernzerhof correlation (libxc).\n"},
      {"BLYP", ": 1.0000 Becke 88 exchange + 1.0000 Lee, Yang & Parr correlation (libxc).\n"},
      {"B3LYP", ": 0.2000 exact (Hartree-Fock) exchange + 0.0800 Slater exchange + 0.7200 Becke 88 exchange + "},
  };
  for (const auto& c : cases) {
    const std::string s = dftset(xcfun(c.fun), 75302);
    EXPECT_NE(s.find(c.part), std::string::npos) << s;
    EXPECT_EQ(s.find("exchange exchange"), std::string::npos) << s;
    EXPECT_EQ(s.find("correlation correlation"), std::string::npos) << s;
  }
}

}  // namespace mrv
