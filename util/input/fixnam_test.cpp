#include "util/input/fixnam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/runprog.h"

namespace mrv {

TEST(Fixnam, ScratchListEntriesAndGeneratedNames) {
  EXPECT_EQ(nextfn("/a:/b/:c", 1), "/a");
  EXPECT_EQ(nextfn("/a:/b/:c", 2), "/b/");
  EXPECT_EQ(nextfn("/a:/b/:c", 3), "c");
  EXPECT_EQ(nextfn("/a:/b/:c", 4), "");
  EXPECT_EQ(nextfn("/only", 1), "/only");
  EXPECT_EQ(nextfn("", 1), "");
  EXPECT_EQ(fixnam("/scr/" + defbsn(), 4711, ".inp"), "/scr/Mrv-4711.inp");
}

// A name that is a symbolic link to a file not there yet names the file a
// create through it makes: the link's target, link by link, relative to
// the link's own directory.  So a log named through such a link is the
// checkpoint file that the job is to make (samename), and a file of the
// device directory is seen through one (devnam).
TEST(Fixnam, ADanglingLinkNamesItsTarget) {
  namespace fs = std::filesystem;
  testrun::TempDir tmp;
  const fs::path d = fs::canonical(tmp.path());
  fs::create_directory(d / "sub");
  fs::create_symlink("new.chk", d / "dangling.log");
  fs::create_symlink("dangling.log", d / "twice.log");
  fs::create_symlink("../new.chk", d / "sub" / "up.log");
  fs::create_symlink(d / "sub" / "far.chk", d / "abs.log");
  fs::create_symlink("loop2.log", d / "loop1.log");
  fs::create_symlink("loop1.log", d / "loop2.log");
  fs::create_symlink("/dev/mrv-not-there", d / "dev.log");
  const struct {
    const char* what;
    fs::path name;
    fs::path target;  // absnam's result
  } cases[] = {
      {"a link to a file not there", d / "dangling.log", d / "new.chk"},
      {"a link to such a link", d / "twice.log", d / "new.chk"},
      {"a relative target, from the link's directory", d / "sub" / "up.log", d / "new.chk"},
      {"an absolute target", d / "abs.log", d / "sub" / "far.chk"},
      {"a name through a directory", d / "sub" / ".." / "dangling.log", d / "new.chk"},
      {"no link: the name", d / "plain.log", d / "plain.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(absnam(c.name.string()), c.target.string());
    EXPECT_TRUE(samename(c.name.string(), c.target.string()));
    EXPECT_FALSE(devnam(c.name.string()));
  }
  // A loop of links ends; it names no file of the others.
  EXPECT_FALSE(samename((d / "loop1.log").string(), (d / "new.chk").string()));
  EXPECT_TRUE(devnam((d / "dev.log").string()));
  // Once the target is there, the link and the target are one file.
  testrun::spill(d / "new.chk", "x");
  EXPECT_TRUE(samename((d / "twice.log").string(), (d / "new.chk").string()));
}

}  // namespace mrv
