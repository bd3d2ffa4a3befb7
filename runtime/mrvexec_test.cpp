/*
 * Tests lexec and execwords inside a fresh temporary directory made the current one. MORVA_EXEDIR
 * points at its exe subdirectory, which holds an executable l502.exe that the "another copy" case
 * expects getexen to report for link 502. TearDown restores the old directory, removes the tree
 * and clears the variable.
 */
#include "runtime/mrvexec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "morvane/records.h"
#include "sys/env.h"
#include "sys/stop.h"

namespace fs = std::filesystem;

namespace mrv {
namespace {

class Lexec : public ::testing::Test {
 protected:
  fs::path dir, old;
  void SetUp() override {
    clear_records();
    char tmpl[] = "/tmp/mrvlexXXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "exe");
    // A tiny shell script with owner permissions serves as the executable file of link 502.
    std::ofstream(dir / "exe" / "l502.exe") << "#!/bin/sh\n";
    fs::permissions(dir / "exe" / "l502.exe", fs::perms::owner_all);
    fixenv("MORVA_EXEDIR", (dir / "exe").string());
    old = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
    fixenv("MORVA_EXEDIR", "");
  }
};

// Without an exec data file lexec returns 0 at once.
TEST_F(Lexec, NoFileDoesNothing) { EXPECT_EQ(lexec(), 0); }

TEST_F(Lexec, MalformedFilesAreErrorEndsAndAreDeleted) {
  const std::string exe = (dir / "exe" / "l502.exe").string();
  const std::string names = " c 0 i 0 r 0 d 0 s 0 in 0 out 1\n";
  const struct {
    const char* what;
    std::string line;
    std::string msg;
  } cases[] = {
      {"too few words", "     " + exe + " 1000 c 0\n", "holds 4 words, not 16"},
      {"memory not a number", "     " + exe + " 1e6" + names, "memory size is not a number"},
      {"keep flag out of range", "     " + exe + " 1000 c 3 i 0 r 0 d 0 s 0 in 0 out 1\n", "keep flag \"3\""},
      {"not a link", "     /bin/sh 1000" + names, "\"/bin/sh\" is not the executable of a link"},
      {"another copy of a link", "     /tmp/l502.exe 1000" + names, "but link 502 is " + exe},
  };
  // Each case writes the file anew; lexec deletes it even on failure, which the last expectation
  // checks.
  for (const auto& c : cases) {
    std::ofstream(ExecFile) << c.line;
    // Standard output is captured only to keep it quiet; the reason is looked for in standard
    // error.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_THROW(lexec(), ErrorEnd) << c.what;
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.msg), std::string::npos) << c.what << ": " << err;
    EXPECT_FALSE(fs::exists(ExecFile)) << c.what;
  }
}

TEST_F(Lexec, WordsOfTheNextLinkCommandLine) {
  MaxMem.MemNxt = 4096;
  std::snprintf(ChkName.s, sizeof ChkName.s, "a.chk");
  // The fields follow the names order, so SavRWF's 2 lands at w[7] (3 + 2·2) and SavOut's 1 at
  // w[15].
  SavUnx = SavUnxRec{1, 0, 2, 0, 0, 0, 1};
  auto w = execwords("/x/l502.exe");
  ASSERT_EQ(w.size(), 16u);
  EXPECT_EQ(w[0], "/x/l502.exe");
  EXPECT_EQ(w[1], "4096");
  EXPECT_EQ(w[2], "a.chk");
  EXPECT_EQ(w[3], "1");
  EXPECT_EQ(w[7], "2");
  EXPECT_EQ(w[15], "1");
}

}  // namespace
}  // namespace mrv
