/*
 * Tests for the executable lookup. Each test gets a fresh directory under /tmp with subdirectories
 * a, b and sub, cleared records and an empty cached search path, because the cache held in the
 * environment copy lasts for the whole process. The tests check the search order and trailing
 * slashes, the failure messages on standard output and standard error, an empty entry meaning the
 * current directory, the precedence of the Path argument over the cache over the process
 * environment, substitutions that allow no fallback, the execute bit that applies, and the modes
 * of envfil.
 */
#include "sys/exelookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "morvane/records.h"
#include "sys/env.h"
#include "sys/stop.h"

namespace fs = std::filesystem;

namespace mrv {
namespace {

class ExeLookup : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    clear_records();
    // The search path of the environment copy is the process's: a test
    // that ran before in this process may have left it set.
    fixenv("MORVA_EXEDIR", "");
    char tmpl[] = "/tmp/mrvexeXXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "sub");
  }
  void TearDown() override {
    fixenv("MORVA_EXEDIR", "");
    fs::remove_all(dir);
  }
  // Writes a small shell script at p and gives it mode, so the tests control exactly which execute
  // bits are set.
  fs::path make(const fs::path& p, mode_t mode) {
    std::ofstream(p) << "#!/bin/sh\n";
    chmod(p.c_str(), mode);
    return p;
  }
};

TEST_F(ExeLookup, SearchPathFindsSecondDirectoryEndingWithSlash) {
  make(dir / "b" / "l502.exe", 0755);
  // The second entry ends with '/', which join must not double.
  std::string path = (dir / "a").string() + ":" + (dir / "b").string() + "/";
  EXPECT_EQ(getexen(502, path.c_str()), (dir / "b").string() + "/l502.exe");
  std::string dst;
  EXPECT_EQ(findexe("l502.exe", path.c_str(), dst), 1);
  EXPECT_EQ(dst, (dir / "b").string() + "/l502.exe");
  // Both an empty Path and a null Path return 0 without looking anywhere.
  EXPECT_EQ(findexe("l502.exe", "", dst), 0);
  EXPECT_EQ(findexe("l502.exe", nullptr, dst), 0);
}

TEST_F(ExeLookup, NotFoundNamesBareFileAndWholePath) {
  std::string path = (dir / "a").string() + ":" + (dir / "b").string() + "/";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // With no l502.exe in either directory, getexen ends by throwing ErrorEnd.
  EXPECT_THROW(getexen(502, path.c_str()), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  // Standard output must hold the bare file name followed by a blank line, and then the whole
  // search path as given.
  EXPECT_NE(out.find("No executable for file l502.exe.\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Search path MORVA_EXEDIR is \"" + path + "\"\n"), std::string::npos) << out;
  EXPECT_NE(err.find("No executable for file l502.exe."), std::string::npos);
  // The system's reason stands on the search path's line, not on one of
  // its own.
  EXPECT_NE(err.find("Search path MORVA_EXEDIR is \"" + path + "\": No such file or directory\n"), std::string::npos)
      << err;
}

TEST_F(ExeLookup, EmptyEntryIsTheCurrentDirectory) {
  make(dir / "l9.exe", 0755);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  // The leading ':' makes the first entry empty, which join turns into the bare name in the
  // current directory.
  std::string got = getexen(9, (":" + (dir / "a").string()).c_str());
  fs::current_path(old);
  // The result stays relative, as "l9.exe", rather than being made absolute.
  EXPECT_EQ(got, "l9.exe");
}

TEST_F(ExeLookup, PathArgumentThenCacheThenEnvironment) {
  make(dir / "a" / "l7.exe", 0755);
  make(dir / "b" / "l7.exe", 0755);
  setenv("MORVA_EXEDIR", (dir / "a").c_str(), 1);
  // With no cache, the process's MORVA_EXEDIR is used.
  EXPECT_EQ(getexen(7), (dir / "a" / "l7.exe").string());
  fixenv("MORVA_EXEDIR", (dir / "b").string());
  // The cached value from fixenv now wins over the process environment.
  EXPECT_EQ(getexen(7), (dir / "b" / "l7.exe").string());
  // An explicit Path wins over both.
  EXPECT_EQ(getexen(7, (dir / "a").c_str()), (dir / "a" / "l7.exe").string());
  fixenv("MORVA_EXEDIR", "");
  unsetenv("MORVA_EXEDIR");
}

TEST_F(ExeLookup, SubstitutionDecidesWithoutFallback) {
  make(dir / "a" / "l302.exe", 0755);
  make(dir / "sub" / "l101.exe", 0755);
  auto setsub = [](int i, int link, const std::string& d) {
    Substn.LnkSub[i] = link;
    Substn.LenSub[i] = static_cast<int>(d.size());
    std::memset(Substn.DirSub[i], ' ', LenDirSub);
    // DirSub is blank-filled past the directory, as a fixed-width field, and LenSub gives its
    // length.
    std::memcpy(Substn.DirSub[i], d.data(), d.size());
  };
  Substn.NSubst = 2;
  setsub(0, 101, (dir / "sub").string() + "/");
  setsub(1, 302, (dir / "sub").string());
  // Bit 8192 of IOp(1) turns on the "Taking exe name" trace line checked below.
  IOp(1) = 8192;
  testing::internal::CaptureStdout();
  EXPECT_EQ(getexen(101, (dir / "a").c_str()), (dir / "sub" / "l101.exe").string());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Taking exe name from subst 0, link 101, len "), std::string::npos) << out;
  // The search path holds l302.exe, but the substitution stops the link.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Link 302's substitution points at sub, which has no l302.exe, so the lookup ends even though a
  // holds the file.
  EXPECT_THROW(getexen(302, (dir / "a").c_str()), ErrorEnd);
  out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  // The failure line names the full path built from the substitution, not the bare file.
  EXPECT_NE(out.find("No executable for file " + (dir / "sub").string() + "/l302.exe.\n\n"), std::string::npos) << out;
}

TEST_F(ExeLookup, PermissionBitThatApplies) {
  fs::path p = make(dir / "a" / "l1.exe", 0644);
  EXPECT_FALSE(isexe(p.c_str()));
  chmod(p.c_str(), 0700);
  EXPECT_TRUE(isexe(p.c_str()));
  EXPECT_FALSE(isexe((dir / "a" / "missing").c_str()));
  // Changing a file's owner needs root, so the rest of the test runs only as root.
  if (geteuid() != 0) GTEST_SKIP() << "the group and others cases need root to change owners";
  // Executable by the group only: found when the process does not own the
  // file and runs with its group; not found when the process owns it.
  chmod(p.c_str(), 0010);
  // Given to a user id other than the process's but to its group, the group's execute bit is the
  // one that applies.
  ASSERT_EQ(chown(p.c_str(), 65534, getegid()), 0);
  EXPECT_TRUE(isexe(p.c_str()));
  ASSERT_EQ(chown(p.c_str(), geteuid(), getegid()), 0);
  // Once the process owns the file, only the owner's bit counts, and it is clear.
  EXPECT_FALSE(isexe(p.c_str()));
  // Others' bit for a file of another user and group.
  chmod(p.c_str(), 0001);
  ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
  EXPECT_TRUE(isexe(p.c_str()));
  chmod(p.c_str(), 0770);
  // Owner and group bits set do not help a process that is neither the owner nor in the group.
  EXPECT_FALSE(isexe(p.c_str()));
}

TEST_F(ExeLookup, Envfil) {
  make(dir / "b" / "tool", 0755);
  make(dir / "b" / "data", 0644);
  // The list holds a missing directory, then an empty a, then b.
  std::string v = (dir / "missing").string() + ":" + (dir / "a").string() + ":" + (dir / "b").string();
  setenv("MRVTEST_PATH", v.c_str(), 1);
  std::string dst;
  EXPECT_EQ(envfil("MRVTEST_PATH", "nothing", 0, dst), 1);
  // Mode 0 takes the first existing directory, a, even though the file is not there.
  EXPECT_EQ(dst, (dir / "a" / "nothing").string());
  EXPECT_EQ(envfil("MRVTEST_PATH", "data", 1, dst), 1);
  EXPECT_EQ(dst, (dir / "b" / "data").string());
  // data exists but lacks the owner's execute bit; since a directory existed, the result is 0, not
  // -1.
  EXPECT_EQ(envfil("MRVTEST_PATH", "data", 2, dst), 0);
  EXPECT_EQ(envfil("MRVTEST_PATH", "tool", 2, dst), 1);
  setenv("MRVTEST_PATH", ((dir / "missing").string() + " " + (dir / "b").string()).c_str(), 1);
  // The blank cuts the list to the missing directory alone, so no directory exists and the result
  // is -1.
  EXPECT_EQ(envfil("MRVTEST_PATH", "data", 1, dst), -1);
  unsetenv("MRVTEST_PATH");
  EXPECT_EQ(envfil("MRVTEST_PATH", "data", 1, dst), -1);
}

}  // namespace
}  // namespace mrv
