#include "util/formats/sequnit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "sys/stop.h"
#include "testing/runprog.h"

namespace mrv {

TEST(Sequnit, RealFieldsAsFortranReadsThem) {
  struct Case {
    const char* f;
    bool ok;
    double x;
  } cases[] = {
      {"  1.5D+02", true, 150.0},
      {"1.5d2", true, 150.0},
      {"-2.0E-3 ", true, -2.0e-3},
      {"1.5-102", true, 1.5e-102},
      {"1.5+02", true, 150.0},
      {" 0.159383", true, 0.159383},
      {"+7", true, 7.0},
      {".5", true, 0.5},
      {"3.", true, 3.0},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"1.0.0", false, 0},
      {"1.0E", false, 0},
      {"1.0 2.0", false, 0},
      {"************", false, 0},
      {"-", false, 0},
      {"1e999", false, 0},
  };
  for (auto& c : cases) {
    double x = -1;
    EXPECT_EQ(rdreal(c.f, x), c.ok) << '"' << c.f << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(x, c.x) << c.f;
    }
  }
  long n;
  EXPECT_TRUE(rdint("  -12 ", n));
  EXPECT_EQ(n, -12);
  for (const char* bad : {"", "1.0", "12a", "+", "9999999999999999999999"}) EXPECT_FALSE(rdint(bad, n)) << bad;
}

TEST(Sequnit, UnformattedRecordsAreFramedByTheirLength) {
  char name[] = "/tmp/mrvseqXXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_TRUE(seqopn(41, name, false, SeqStatus::New));
  double v[3] = {1, 2, 3};
  wrrecu(41, v, sizeof v);
  wrrecu(41, v, 0);
  seqcls(41);

  // 4-byte length, the bytes, the length again.
  std::FILE* f = std::fopen(name, "rb");
  std::uint32_t head, tail;
  ASSERT_EQ(std::fread(&head, 4, 1, f), 1u);
  std::fseek(f, 24, SEEK_CUR);
  ASSERT_EQ(std::fread(&tail, 4, 1, f), 1u);
  std::fclose(f);
  EXPECT_EQ(head, 24u);
  EXPECT_EQ(tail, 24u);

  ASSERT_TRUE(seqopn(41, name, false, SeqStatus::Old));
  std::vector<char> rec;
  ASSERT_TRUE(rdrecu(41, rec));
  EXPECT_EQ(rec.size(), 24u);
  ASSERT_TRUE(rdrecu(41, rec));
  EXPECT_EQ(rec.size(), 0u);
  EXPECT_FALSE(rdrecu(41, rec));
  seqcls(41);

  // A record cut short is an error, not the end of the file.
  ASSERT_EQ(::truncate(name, 20), 0);
  ASSERT_TRUE(seqopn(41, name, false, SeqStatus::Old));
  EXPECT_THROW(rdrecu(41, rec), ErrorEnd);
  seqcls(41);
  EXPECT_FALSE(seqopn(42, "/nonexistent/dir/x", true, SeqStatus::New));
  ::unlink(name);
}

// A file written as Replace takes the place of its name only once it is
// closed whole: until then, and after seqdrop, the file of that name is as
// it was, and nothing else is left beside it.  The new file has the mode of
// the one it replaces (of a file created for a new name); a symbolic link
// stays and its target is replaced; a name that is no regular file (a
// device) is written in place.
TEST(Sequnit, ReplaceWritesWholeOrNotAtAll) {
  namespace fs = std::filesystem;
  using testrun::slurp;
  testrun::TempDir d;
  const fs::path a = d / "a.txt", t = d / "t.txt", l = d / "l.txt";
  auto put = [](const fs::path& P, const char* Text) {
    ASSERT_TRUE(seqopn(43, P.string(), true, SeqStatus::Replace));
    wrline(43, Text);
  };
  auto files = [&] { return std::distance(fs::directory_iterator(d.path()), {}); };
  put(a, "new");
  EXPECT_FALSE(fs::exists(a));
  seqcls(43);
  EXPECT_EQ(slurp(a), "new\n");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(a).permissions(), fs::perms(0666 & ~mask));

  fs::permissions(a, fs::perms(0640));
  put(a, "again");
  EXPECT_EQ(slurp(a), "new\n");
  seqcls(43);
  EXPECT_EQ(slurp(a), "again\n");
  EXPECT_EQ(fs::status(a).permissions(), fs::perms(0640));

  put(a, "dropped");
  seqdrop(43);
  EXPECT_EQ(slurp(a), "again\n");
  EXPECT_EQ(files(), 1);

  testrun::spill(t, "target\n");
  fs::create_symlink("t.txt", l);
  put(l, "through the link");
  seqcls(43);
  EXPECT_TRUE(fs::is_symlink(l));
  EXPECT_EQ(slurp(t), "through the link\n");
  EXPECT_EQ(files(), 3);

  put("/dev/null", "into a device");
  seqcls(43);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(seqopn(43, (d / "no" / "x.txt").string(), true, SeqStatus::Replace));
}

}  // namespace mrv
