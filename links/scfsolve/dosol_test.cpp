#include "dosol.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sys/stop.h"

namespace mrv {
namespace {

// Every placeholder ends the job step with its own message and changes
// nothing it is given.
TEST(Placeholders, EndTheJobStepWithTheirName) {
  bool conv = true;
  real8 e = 1.5;
  const std::pair<std::function<void()>, std::string> calls[] = {
      {[&] { DoSol(conv); }, " DoSol called.\n"},     {[] { GBSCF(1, 2); }, " GBSCF called.\n"},
      {[&] { Reactf(e); }, " Reactf called.\n"},      {[] { SetSol(); }, " SetSol called.\n"},
      {[] { CM2Chg(1, 2, 3); }, " CM2Chg called.\n"},
  };
  for (const auto& [call, msg] : calls) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(call(), ErrorEnd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), msg);
  }
  EXPECT_TRUE(conv);
  EXPECT_EQ(e, 1.5);
}

}  // namespace
}  // namespace mrv
