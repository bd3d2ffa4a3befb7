#include "util/basis/rdwrb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "morvane/basis.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

TEST(Rdwrb, TheBasisRecordSurvivesTheReadWriteFile) {
  TestRwf rwf;
  // Restoring before any basis step is an error end with a message.
  try {
    rdwrb(3, 0);
    ADD_FAILURE() << "no error end";
  } catch (const ErrorEnd& e) {
    EXPECT_NE(e.message.find("(file " + std::to_string(IRwB) + ")"), std::string::npos) << e.message;
  }
  std::memset(&B, 0, sizeof B);
  B.NShell = 2;
  B.MaxTyp = 3;
  B.EXX(1) = 1.5;
  B.CX(MaxPrm) = 2.5;  // the last word of the primitive data
  B.ShellT(2) = 3;
  B.AOS(2 * MaxShl) = 77;
  rdwrb(1, 0);
  EXPECT_EQ(itqry(IRwB), BWords);
  std::memset(&B, 0, sizeof B);
  rdwrb(3, 0);
  EXPECT_EQ(B.NShell, 2);
  EXPECT_EQ(B.MaxTyp, 3);
  EXPECT_EQ(B.EXX(1), 1.5);
  EXPECT_EQ(B.CX(MaxPrm), 2.5);
  EXPECT_EQ(B.ShellT(2), 3);
  EXPECT_EQ(B.AOS(2 * MaxShl), 77);
}

}  // namespace
}  // namespace mrv
