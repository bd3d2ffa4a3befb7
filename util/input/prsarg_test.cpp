/*
 * Runs prsarg on lists of arguments and checks the texts it fills and the messages it prints.
 * parse puts the program name in front, since prsarg reads from the second argument on. It gathers
 * what prsarg prints in a memory stream.
 */
#include "util/input/prsarg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mrv {

namespace {

struct Parsed {
  int status;
  std::string scr, exe, inp, out, copy, msg;
};

Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "morvane");
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  Parsed p;
  p.status = prsarg(f, static_cast<int>(args.size()), args.data(), p.scr, p.exe, p.inp, p.out, p.copy);
  // The stream's buffer and length are only final after fclose, so the message is copied after it
  // and the buffer is then freed.
  std::fclose(f);
  p.msg.assign(buf, len);
  std::free(buf);
  return p;
}

}  // namespace

TEST(Prsarg, TakesSwitchesAnywhereAndNamesInOrder) {
  Parsed p = parse({"job", "-scrdir=/scr", "out", "-exedir=/x:/y", "cp"});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.scr, "/scr");
  EXPECT_EQ(p.exe, "/x:/y");
  EXPECT_EQ(p.inp, "job");
  EXPECT_EQ(p.out, "out");
  EXPECT_EQ(p.copy, "cp");

  p = parse({});
  EXPECT_EQ(p.status, 0);
  EXPECT_TRUE(p.scr.empty() && p.exe.empty() && p.inp.empty() && p.out.empty() && p.copy.empty());

  // Blanks, quotes and shell characters in a name are taken as they stand.
  p = parse({"a b;$(rm x)'\""});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.inp, "a b;$(rm x)'\"");
}

TEST(Prsarg, RefusesWhatItCannotRead) {
  struct Case {
    std::vector<const char*> args;
    const char* msg;
  } cases[] = {
      {{"-scratch=/x"}, " Unknown option \"-scratch=/x\"."},
      {{"-scrdir="}, " Option \"-scrdir=\" has no value."},
      {{"-exedir=/a", "-exedir=/b"}, " Option \"-exedir=\" is given twice."},
      {{"a", "b", "c", "d"}, " Too many file names on the command line: \"d\"."},
      {{""}, " Empty file name on the command line."},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.args);
    EXPECT_EQ(p.status, 1) << c.msg;
    // Each refusal must print its own message and the usage line.
    EXPECT_NE(p.msg.find(c.msg), std::string::npos) << p.msg;
    EXPECT_NE(p.msg.find(" Usage: morvane"), std::string::npos);
  }
}

}  // namespace mrv
