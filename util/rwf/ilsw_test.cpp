#include "util/rwf/ilsw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

int4 sw(int n) {
  int4 v = -99;
  ilsw(2, n, v);
  return v;
}

TEST(Switches, SetReadStoreAndReloadThroughFile998) {
  TestRwf rwf;

  // Link start without 998: a new set, all 0, stored at once (file 0
  // stands for 998).
  EXPECT_EQ(itqry(IRwSw), 0);
  ilsw(3, 0, 0);
  EXPECT_EQ(itqry(IRwSw), intowp(NSwitch));
  for (int n : {1, 5, 21, 27, NSwitch}) EXPECT_EQ(sw(n), 0);
  ilsw(1, 1, 1);
  ilsw(1, 27, -1);
  ilsw(1, NSwitch, 12345);
  EXPECT_EQ(sw(27), -1);

  // The next link loads what this one left.
  jobclose(UnitRWF, false);
  jobopen(UnitRWF, rwf.path("rwf").c_str(), JobOpen::Old);
  ilsw(4, IRwSw, 0);
  EXPECT_EQ(sw(1), 1);
  EXPECT_EQ(sw(27), -1);
  EXPECT_EQ(sw(NSwitch), 12345);
  ilsw(1, 5, 2);
  ilsw(5, IRwSw, 0);
  xwrite(IRwSw, std::vector<int4>(NSwitch, 0).data(), intowp(NSwitch));  // a restore puts 998 back
  EXPECT_EQ(sw(5), 2);  // the set in memory is unchanged until reloaded
  ilsw(6, IRwSw, 0);
  EXPECT_EQ(sw(5), 0);

  // A shorter 998 from an older job fills the first switches only.
  int4 old[4] = {3, 0, 0, 7};
  xwrite(IRwSw, old, 2);
  ilsw(4, IRwSw, 0);
  EXPECT_EQ(sw(1), 3);
  EXPECT_EQ(sw(4), 7);
  EXPECT_EQ(sw(30), 0);

  testing::internal::CaptureStdout();
  EXPECT_THROW(ilsw(2, 0, 0), ErrorEnd);
  EXPECT_THROW(ilsw(1, NSwitch + 1, 1), ErrorEnd);
  EXPECT_THROW(ilsw(7, 1, 1), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" ilsw: no switch number 0."), std::string::npos);
}

}  // namespace
}  // namespace mrv
