#include "dbropt.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(DbrOpt, SwitchesAndOptions) {
  IOpRec iop{};
  DbrOpt o = dbropt(iop, 0, 0, 0, 0, false);
  EXPECT_EQ(o.IUnres, 0);
  EXPECT_TRUE(o.Amp && o.F40 && o.Set43 && o.MemLine);
  EXPECT_FALSE(o.Dens || o.RO);
  EXPECT_EQ(dbropt(iop, 1, 0, 0, 0, false).IUnres, 1);
  o = dbropt(iop, 0, 0, 0, 1, false);  // a restricted open shell counts as unrestricted
  EXPECT_EQ(o.IUnres, 1);
  EXPECT_TRUE(o.RO);
  EXPECT_FALSE(o.F40);
  // The UHF of a closed shell (switches 1 and 22 at 0): its window of two
  // sets of orbitals makes it unrestricted, not a restricted open shell.
  o = dbropt(iop, 0, 0, 0, 0, true);
  EXPECT_EQ(o.IUnres, 1);
  EXPECT_FALSE(o.RO || o.F40);
  EXPECT_FALSE(dbropt(iop, 0, 1, 1, 0, false).Amp);
  EXPECT_FALSE(dbropt(iop, 0, 1, 1, 0, false).MemLine);
  iop(8) = 11;
  EXPECT_FALSE(dbropt(iop, 0, 0, 0, 0, false).F40);
  iop(30) = 10;
  EXPECT_TRUE(dbropt(iop, 0, 0, 0, 0, false).Dens);
  iop(30) = 120;
  EXPECT_FALSE(dbropt(iop, 0, 0, 0, 0, false).Dens);
  iop(30) = 1210;
  EXPECT_TRUE(dbropt(iop, 0, 0, 0, 0, false).Dens);
  iop(20) = 1;
  EXPECT_FALSE(dbropt(iop, 0, 0, 0, 0, false).Set43);
}

}  // namespace
}  // namespace mrv
