/*
 * Tests of the command-line routines. In the front end's form, argnames names the job files in the
 * scratch directory from the process id and sets MORVA_EXEDIR. In the later-link form it takes the
 * memory size and seven names with their keep flags. Malformed lines throw ErrorEnd. Each test
 * hands setcmd its argv through set.
 */
#include "util/input/cmdline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/records.h"
#include "sys/env.h"
#include "sys/stop.h"
#include "util/base/errend.h"

namespace mrv {
namespace {

// setcmd copies the strings into its own vector, so the static copies here only keep the char
// pointers valid while that call runs.
void set(std::vector<std::string> a) {
  static std::vector<std::string> keep;
  static std::vector<char*> argv;
  keep = std::move(a);
  argv.clear();
  for (auto& s : keep) argv.push_back(s.data());
  setcmd(static_cast<int>(argv.size()), argv.data());
}

TEST(CmdLine, FrontEndForm) {
  clear_records();
  // argnames sets MORVA_EXEDIR with overwrite, so clearing it first means the check below sees
  // only this call's value.
  unsetenv("MORVA_EXEDIR");
  set({"/bin/l1.exe", "/tmp/job.inp", "-scrdir=/scratch/a b", "-exedir=/opt/x"});
  EXPECT_TRUE(cmdnew());
  argnames();
  std::string pid = std::to_string(getpid());
  EXPECT_STREQ(RWFName.s, ("/scratch/a b/Mrv-" + pid + ".rwf").c_str());
  EXPECT_STREQ(ChkName.s, ("/scratch/a b/Mrv-" + pid + ".chk").c_str());
  EXPECT_STREQ(InpName.s, "/tmp/job.inp");
  EXPECT_STREQ(OutName.s, "-");
  EXPECT_EQ(SavUnx.SavRWF, 0);
  EXPECT_EQ(SavUnx.SavOut, 1);
  // In this form argument 1 is the input copy, so getcmn(1) gives newmem's words instead.
  EXPECT_EQ(getcmn(1), newmem().Words);
  EXPECT_GE(getcmn(1), MinMemWords);
  EXPECT_EQ(getcmc(0), "/bin/l1.exe");
  ASSERT_NE(std::getenv("MORVA_EXEDIR"), nullptr);
  EXPECT_STREQ(std::getenv("MORVA_EXEDIR"), "/opt/x");
  EXPECT_EQ(exepath_cache(), "/opt/x");
  unsetenv("MORVA_EXEDIR");

  set({"l1.exe", "job.inp"});
  argnames();
  EXPECT_EQ(scrdir(), ".");
  EXPECT_STREQ(RWFName.s, ("./Mrv-" + pid + ".rwf").c_str());
}

TEST(CmdLine, LaterLinkForm) {
  clear_records();
  set({"l502.exe", "250000", "c.chk", "1", "i", "0", "r", "2", "d", "0", "s", "0", "in", "0", "out", "1"});
  EXPECT_FALSE(cmdnew());
  argnames();
  EXPECT_EQ(getcmn(1), 250000);
  EXPECT_STREQ(ChkName.s, "c.chk");
  EXPECT_STREQ(RWFName.s, "r");
  EXPECT_STREQ(OutName.s, "out");
  EXPECT_EQ(SavUnx.SavChk, 1);
  EXPECT_EQ(SavUnx.SavRWF, 2);
  EXPECT_EQ(SavUnx.SavOut, 1);
}

TEST(CmdLine, MalformedCommandLinesEndTheLink) {
  // These are, in order: no input copy, an unknown option, too few later-form arguments, and a
  // keep flag outside 0 to 2.
  const std::vector<std::vector<std::string>> bad = {
      {"l1.exe"},
      {"l1.exe", "job.inp", "-bogus=1"},
      {"l502.exe", "1000", "c", "1"},
      {"l502.exe", "1000", "c", "3", "i", "0", "r", "0", "d", "0", "s", "0", "in", "0", "out", "1"},
  };
  for (const auto& a : bad) {
    set(a);
    // The capture keeps what the failing calls print out of the test output.
    testing::internal::CaptureStdout();
    EXPECT_THROW(argnames(), ErrorEnd) << a.size();
    testing::internal::GetCapturedStdout();
  }
}

}  // namespace
}  // namespace mrv
