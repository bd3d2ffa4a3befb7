// The top-level entry points (Makefile, scripts/run-demo) with stand-ins
// for the package installer, CMake and CTest that write what they were
// asked, in order, to one log: the packages are installed before the build
// is configured under any -j, and the demo fails where the front end was
// not built.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readall(const fs::path& P) {
  std::ifstream f(P);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void script(const fs::path& P, const std::string& Body) {
  std::ofstream(P) << "#!/bin/sh\n" << Body;
  fs::permissions(P, fs::perms::owner_all);
}

// A directory of its own with the three stand-ins; the installer takes a
// second, so that a configure step run beside it would come first in the log.
class Setup : public testing::Test {
 protected:
  fs::path top, log, build;
  void SetUp() override {
    char tmpl[] = "/tmp/mrvsetup-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    top = tmpl;
    log = top / "log";
    build = top / "b";
    script(top / "deps", "sleep 1\necho deps >> " + log.string() + "\n");
    script(top / "cmake",
           "if [ \"$1\" = -S ]; then echo configure >> " + log.string() + "; mkdir -p \"$4\"; : > \"$4/build.ninja\"\n"
           "else echo build >> " + log.string() + "; fi\n");
    script(top / "ctest", "echo ctest >> " + log.string() + "\n");
  }
  void TearDown() override { fs::remove_all(top); }
  // make TARGET -j8 in the source tree with the stand-ins; its exit status,
  // its output in Out.
  int make(const std::string& Target, std::string& Out) {
    const std::string cmd = "make -s -C " MORVANE_SOURCE_DIR " -j8 " + Target + " BUILD=" + build.string() +
                            " DEPS=" + (top / "deps").string() + " CMAKE=" + (top / "cmake").string() +
                            " CTEST=" + (top / "ctest").string() + " > " + (top / "out").string() + " 2>&1";
    const int st = std::system(cmd.c_str());
    Out = readall(top / "out");
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
};

TEST_F(Setup, PackagesComeBeforeTheConfigureStepAndTheDemoNeedsTheFrontEnd) {
  const struct {
    const char* target;
    const char* steps;  // the log
    bool ok;
    const char* says;   // in make's output
  } cases[] = {
      {"check", "deps\nconfigure\nbuild\nctest\n", true, ""},
      // The stand-in build makes no front end: run-demo says so and fails.
      {"demo", "deps\nconfigure\nbuild\n", false, "run-demo: no front end " },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    fs::remove_all(build);
    fs::remove(log);
    std::string out;
    const int st = make(c.target, out);
    EXPECT_EQ(st == 0, c.ok) << out;
    EXPECT_EQ(readall(log), c.steps) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
