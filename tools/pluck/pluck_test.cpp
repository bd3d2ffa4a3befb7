/*
 * These tests check the block-copying rules by calling pluck on in-memory text, and check the
 * built program through runprog. The program is run in a temporary directory, where its exit
 * status, standard output and standard error are compared. The table test gives each case's
 * description on failure, so one broken rule is named directly.
 */
#include "pluck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/runprog.h"

namespace mrv {

namespace {

// The input goes through a temporary file that is rewound, so pluck reads from its start. The
// output goes into a memory stream, whose buffer and length are valid only after fclose, so out
// must be closed before buf is read.
std::string plucked(const std::string& text) {
  std::FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  pluck(in, out);
  std::fclose(out);
  std::fclose(in);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

}  // namespace

TEST(Pluck, BlockRules) {
  // A 200-character line with the backslash in column 3. The expected output drops the one leading
  // blank and keeps columns 2 to 132, which is 131 characters, because the record is cut at 132.
  const std::string long200 = " 1\\" + std::string(197, 'x');
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"a block of three lines, one leading blank dropped", "head\n 1\\1\\GINC\n B\\C\n D@\ntail\n",
       "1\\1\\GINC\nB\\C\nD@\n"},
      {"backslash in column 7 starts nothing", "      \\x@\n", ""},
      {"backslash in column 6 starts a block", "     \\x@\n", "    \\x@\n"},
      {"a start line with the at mark is copied alone", " 1\\2@\n next\n", "1\\2@\n"},
      {"a second leading blank and inner blanks stay, trailing blanks go", "  \\ab  c   \n@\n", " \\ab  c\n@\n"},
      {"a blank line inside a block is an empty line", "\\a\n\n   \n@\n", "\\a\n\n\n@\n"},
      {"an open block runs to the end of the file", "\\a\nb\n", "\\a\nb\n"},
      {"a last line without a line feed is still read", "\\a@", "\\a@\n"},
      {"lines are cut at 132 characters", long200 + "\n@\n", long200.substr(1, 131) + "\n@\n"},
      {"an at mark past column 132 does not end the block", "\\" + std::string(140, 'y') + "@\nz@\n",
       "\\" + std::string(131, 'y') + "\nz@\n"},
  };
  for (auto& c : cases) EXPECT_EQ(plucked(c.in), c.out) << c.what;
}

TEST(Pluck, ProgramTakesFilesInOrderAndStartsEachOutsideABlock) {
  using namespace mrv::testrun;
  TempDir d;
  // a.log ends inside an open block, yet the first line of b.log is not copied, so each file
  // starts outside a block.
  spill(d / "a.log", "x\n 1\\open\n more\n");  // block not closed
  spill(d / "b.log", " not copied\n \\b@\n");
  auto r = runprog(binprog("pluck"), {"a.log", "b.log"}, "", d.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\\open\nmore\n\\b@\n");
  EXPECT_EQ(r.err, "Processing file a.log\nProcessing file b.log\n");

  // A file name longer than a 132-character field is used whole.
  std::string longname = std::string(150, 'n') + ".log";
  spill(d / longname, "\\long@\n");
  r = runprog(binprog("pluck"), {longname}, "", d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\\long@\n");
}

TEST(Pluck, ProgramFailures) {
  using namespace mrv::testrun;
  TempDir d;
  auto r = runprog(binprog("pluck"), {}, "", d.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, " Usage: pluck file [file ...]\n");
  EXPECT_EQ(r.out, "");

  r = runprog(binprog("pluck"), {"missing.log"}, "", d.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.log"), std::string::npos) << r.err;

  // The file opens but reading it fails, which exercises the ferror path rather than the open
  // failure.
  r = runprog(binprog("pluck"), {"."}, "", d.path());  // a directory cannot be read
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error reading file ."), std::string::npos) << r.err;
}

}  // namespace mrv
