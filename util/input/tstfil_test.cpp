#include "util/input/tstfil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace mrv {

TEST(Tstfil, CompletesNamesFromTheDefault) {
  struct Case {
    const char *name, *def, *full;
  } cases[] = {
      {"job", ".com", "job.com"},
      {"job.dat", ".com", "job.dat"},
      {"job.", ".com", "job."},  // an explicit empty extension stays
      {"run/job", ".com", "run/job.com"},
      {"a.b/job", ".com", "a.b/job.com"},  // a dot in the directory is no extension
      {"a.b.c", ".com", "a.b.c"},
      {".log", "run/job.com", "run/job.log"},  // the default output name
      {".log", "job.com", "job.log"},
      {"out", "run/job.log", "out.log"},  // a named output stays where it is named
      {"out.txt", "run/job.log", "out.txt"},
      {"logs/", "run/job.log", "logs/job.log"},  // a directory alone takes the base name
      {"copy", ".inp", "copy.inp"},
      {"copy.inp", "", "copy.inp"},
      {"my job;$(x)", ".com", "my job;$(x).com"},
  };
  for (const Case& c : cases) {
    std::string full;
    int r = tstfil(c.name, c.def, full);
    EXPECT_NE(r, 2) << c.name;
    EXPECT_EQ(full, c.full) << c.name << " with " << c.def;
  }
}

TEST(Tstfil, RefusesNamesWithoutABaseName) {
  std::string full;
  EXPECT_EQ(tstfil("", ".com", full), 2);
  EXPECT_EQ(tstfil(".com", ".com", full), 2);
  EXPECT_EQ(tstfil("dir/", ".com", full), 2);
  EXPECT_EQ(tstfil(std::string(1100, 'a'), ".com", full), 2);
}

TEST(Tstfil, TellsWhetherTheFileExists) {
  char tmpl[] = "/tmp/mrv-tstfil-XXXXXX.com";
  int fd = mkstemps(tmpl, 4);
  ASSERT_GE(fd, 0);
  std::string stem(tmpl, sizeof tmpl - 5), full;
  EXPECT_EQ(tstfil(stem, ".com", full), 1);
  EXPECT_EQ(full, tmpl);
  std::remove(tmpl);
  EXPECT_EQ(tstfil(stem, ".com", full), 0);
}

}  // namespace mrv
