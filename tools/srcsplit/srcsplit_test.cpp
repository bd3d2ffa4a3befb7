/*
 * These tests check the naming and END rules by calling unitname, isendline, srcext and plainname
 * directly, and check the built program by running it in a fresh TempDir, through split or
 * runprog. The program cases compare the list printed on standard output, standard error, the exit
 * status and the files left in the directory. Together they cover numbering, extraction with -e,
 * refused names, replaced files, failed moves, long lines and name exhaustion.
 */
#include "srcsplit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/runprog.h"

namespace mrv {

namespace fs = std::filesystem;
using namespace mrv::testrun;

namespace {

const std::string Fixture = std::string(MORVANE_TEST_DATA_DIR) + "/prog.f";

// Runs the built srcsplit with D as its working directory, so every output file lands in D.
ProgResult split(const std::vector<std::string>& args, const TempDir& d, const std::string& input = {}) {
  return runprog(binprog("srcsplit"), args, input, d.path());
}

// Sorted names of everything in D, so that the comparisons do not depend on directory order.
std::vector<std::string> filesin(const TempDir& d) {
  std::vector<std::string> v;
  for (auto& e : fs::directory_iterator(d.path())) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

// Each case gives a line and the kind and name that unitname must return.
TEST(Srcsplit, NamingRules) {
  using K = UnitName::Kind;
  // The S-line case puts 18 columns of statement and 54 blanks together to fill column 72, so
  // "TAIL" starts in column 73 and the name stays "s".
  struct Case {
    std::string line;
    K kind;
    std::string name;
  } cases[] = {
      {"      SUBROUTINE Foo (A)\n", K::Named, "foo"},
      {"      S U B R O U T I N E  A B(X)\n", K::Named, "ab"},
      {"\tsubroutine tabbed\n", K::Named, "tabbed"},
      {"      FUNCTION F2(X)\n", K::Named, "f2"},
      {"      REAL*8 FUNCTION G(X)\n", K::Named, "g"},
      {"      DOUBLE PRECISION FUNCTION H()\n", K::Named, "h"},
      {"      CHARACTER*(*) FUNCTION CF(S)\n", K::Named, "cf"},
      {"      INTEGER FUNCTION K\n", K::Named, "k"},
      {"      DOUBLE COMPLEX FUNCTION Z2(A)\n", K::Named, "z2"},
      {"*DECK MyDeck\n", K::Named, "mydeck"},
      {"      SUBROUTINE (X)\n", K::KeepTemp, ""},
      {"      PROGRAM P1\n", K::Named, "p1"},
      {"      PROGRAM\n", K::Main, ""},
      {"      BLOCKDATA BD1\n", K::Named, "bd1"},
      {"      BLOCK DATA\n", K::BlkDta, ""},
      {"      X = 1\n", K::Main, ""},
      {"      INTEGER I\n", K::Main, ""},
      {"      SUBROUTINE S" + std::string(54, ' ') + "TAIL\n", K::Named, "s"},  // column 73 on is not read
      {"C     SUBROUTINE NOT\n", K::None, ""},
      {"c     lower-case comment\n", K::None, ""},
      {"* star comment\n", K::None, ""},
      {"\n", K::None, ""},
      {"   \t  \n", K::None, ""},
  };
  for (auto& c : cases) {
    UnitName u = unitname(c.line);
    EXPECT_EQ(u.kind, c.kind) << c.line;
    EXPECT_EQ(u.name, c.name) << c.line;
  }
}

// Each case gives a line and whether isendline must accept it as the end of a unit.
TEST(Srcsplit, EndLines) {
  // The END followed by 63 blanks reaches column 72, so the text after it starts in column 73 and
  // is ignored. A label, a continuation mark in column 6, or END in column 1 rules a line out.
  struct Case {
    std::string line;
    bool end;
  } cases[] = {
      {"      END\n", true},
      {"      end\n", true},
      {"      E N D\n", true},
      {"\tEND\n", true},
      {"   \tend  \n", true},
      {"      END", true},  // last line without a line feed
      {"      END" + std::string(63, ' ') + "text from column 73\n", true},
      {"      END IF\n", false},
      {"      ENDDO\n", false},
      {"      END   X\n", false},
      {"  100 END\n", false},
      {"     1END\n", false},
      {"C     END\n", false},
      {"END\n", false},
      {"\n", false},
      {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(isendline(c.line), c.end) << c.line;
}

TEST(Srcsplit, ExtensionsAndPlainNames) {
  struct Ext {
    const char* input;
    const char* ext;
  } exts[] = {{"prog.F", "F"},     {"prog.FF", "FF"}, {"prog.ff", "FF"}, {"prog.FOR", "for"},
              {"prog.for", "for"}, {"prog.f", "f"},   {"prog.f90", "f"}, {"prog", "f"}};
  for (auto& e : exts) EXPECT_EQ(srcext(e.input), e.ext) << e.input;
  // ".f" is accepted, but "...f" contains "..", so it is refused like a path.
  for (const char* ok : {"foo.f", ".f", "a.b.f"}) EXPECT_TRUE(plainname(ok)) << ok;
  for (const char* bad : {"../x.f", "a/b.f", "/etc/x.f", "x..y.f", "...f"}) EXPECT_FALSE(plainname(bad)) << bad;
}

// The fixture holds a main program, a subroutine ending in "E N D", two
// typed functions (one ending with text from column 73, one with a tab in
// the label field), an unnamed block-data unit and trailing comments.
TEST(Srcsplit, SplitsTheFixtureWholeAndInOrder) {
  TempDir d;
  auto r = split({Fixture}, d);
  ASSERT_EQ(r.status, 0) << r.err;
  // The printed order follows the input. The trailing comments keep their temporary name,
  // zzz000.f, because no -e option is given.
  EXPECT_EQ(r.out, "demo.f\nsetup.f\ng.f\nh.f\nblkdta000.f\nzzz000.f\n");
  EXPECT_EQ(r.err, "");
  std::string joined;
  for (const char* f : {"demo.f", "setup.f", "g.f", "h.f", "blkdta000.f", "zzz000.f"}) joined += slurp(d / f);
  // The pieces joined in printed order give back the input byte for byte, so no line is lost,
  // doubled or moved.
  EXPECT_EQ(joined, slurp(Fixture));
  // The comment before the heading is part of setup.f, and the unit closes with "E N D".
  EXPECT_EQ(slurp(d / "setup.f"),
            "C     Sets the counter.\n      SUBROUTINE Setup (M)\n      INTEGER M, N\n"
            "      COMMON /CNT/ N\n      N = M\n      E N D\n");
}

// Each piece compiles on its own, and the pieces linked together run as the
// unsplit program does.
TEST(Srcsplit, PiecesCompileOneByOneWithGfortran) {
  // The test is skipped when gfortran cannot be run.
  if (std::system("gfortran --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gfortran is not installed";
  TempDir d;
  ASSERT_EQ(split({Fixture}, d).status, 0);
  std::string objs;
  for (const char* f : {"demo", "setup", "g", "h", "blkdta000"}) {
    std::string cmd = "cd '" + d.path().string() + "' && gfortran -c " + f + ".f -o " + f + ".o 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << f << ".f does not compile";
    objs += std::string(" ") + f + ".o";
  }
  std::string cd = "cd '" + d.path().string() + "' && ";
  ASSERT_EQ(std::system((cd + "gfortran -o split" + objs + " && ./split > split.out").c_str()), 0);
  ASSERT_EQ(std::system((cd + "gfortran -o whole '" + Fixture + "' && ./whole > whole.out").c_str()), 0);
  EXPECT_EQ(slurp(d / "split.out"), slurp(d / "whole.out"));
  // The split program must build and print the same output as the unsplit fixture, and that output
  // must match a fixed expected text.
  EXPECT_EQ(slurp(d / "split.out"), "  3\n   3.000\n   6.000\n  11.000\n   0.500\n");
}

TEST(Srcsplit, UnnamedMainProgramsTakeTheNextFreeNumber) {
  TempDir d;
  spill(d / "main000.f", "keep me\n");
  // main000.f already exists, so "X = 1" takes main001.f. The unnamed PROGRAM then finds main001.f
  // present, since the counter stayed on 1, and takes main002.f.
  auto r = split({}, d, "      X = 1\n      END\n      PROGRAM\n      END\n      BLOCK DATA\n      END\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "main001.f\nmain002.f\nblkdta000.f\n");
  // The file that was already there is left untouched.
  EXPECT_EQ(slurp(d / "main000.f"), "keep me\n");
  EXPECT_EQ(slurp(d / "main002.f"), "      PROGRAM\n      END\n");
}

TEST(Srcsplit, ExtensionFollowsTheInputName) {
  // The extension comes from the input's name, for example "a.for" from "prog.FOR".
  for (auto [input, out] : {std::pair{"prog.FOR", "a.for\n"}, {"prog.F", "a.F\n"}, {"prog.ff", "a.FF\n"}}) {
    TempDir d;
    spill(d / input, "      SUBROUTINE A\n      END\n");
    auto r = split({input}, d);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, out) << input;
  }
}

TEST(Srcsplit, ExtractionKeepsOnlyTheNamedUnits) {
  const std::string src = "      SUBROUTINE FOO\n      END\n      SUBROUTINE BAR\n      END\nC trailing\n";
  {
    TempDir d;
    // With -e given, the unmatched BAR unit and the trailing comment unit are removed, so only
    // foo.f is left in the directory.
    auto r = split({"-e", "foo"}, d, src);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "foo.f\n");
    EXPECT_EQ(filesin(d), std::vector<std::string>{"foo.f"});
  }
  {
    TempDir d;
    // "-ebar" and "-e baz" are the two option forms. baz matches nothing, so it is reported and
    // the exit status becomes 1.
    auto r = split({"-ebar", "-e", "baz"}, d, src);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "bar.f\n");
    EXPECT_EQ(r.err, "srcsplit: baz not found\n");
    EXPECT_EQ(filesin(d), std::vector<std::string>{"bar.f"});
  }
  {
    // Names longer than any fixed buffer: a 67-character deck name matches,
    // a 300-character one is simply not found.
    TempDir d;
    std::string deck(67, 'q'), huge(300, 'w');
    // "*deck" plus 67 letters fills exactly 72 columns, so the whole name is read and matches the
    // -e name.
    auto r = split({"-e" + deck, "-e", huge}, d, "*deck" + deck + "\n      END\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, deck + ".f\n");
    EXPECT_EQ(r.err, "srcsplit: " + huge + " not found\n");
  }
}

TEST(Srcsplit, CommandLineAndInputFailures) {
  TempDir d;
  const std::string usage = "srcsplit: usage:  srcsplit [-e efile] ... [file] \n";
  // The cases are "-e" with no name after it, two input files, and two input files after an
  // option; each must print the usage line.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-e"}, {"a.f", "b.f"}, {"-e", "x", "a.f", "b.f"}}) {
    auto r = split(args, d);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, usage);
  }
  // The open fails before any temporary file is made, so the directory stays empty.
  auto r = split({"missing.f"}, d);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "srcsplit: cannot open missing.f\n");
  EXPECT_TRUE(filesin(d).empty());
}

// Unit names come from the source text: a name that would leave the current
// directory is refused, and the unit stays whole in its temporary file.
TEST(Srcsplit, NamesWithDirectoriesAreRefused) {
  TempDir d;
  fs::create_directory(d / "work");
  // Run inside d/work, "../evil.f" would land in d. It is refused and kept in zzz000.f, "/tmp/x.f"
  // is kept in zzz001.f, and GOOD is still split out.
  auto r = runprog(binprog("srcsplit"), {},
                   "      SUBROUTINE ../EVIL\n      END\n*DECK /tmp/x\n      END\n"
                   "      SUBROUTINE GOOD\n      END\n",
                   d / "work");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "zzz000.f\nzzz001.f\ngood.f\n");
  EXPECT_NE(r.err.find("unit name ../evil.f refused"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unit name /tmp/x.f refused"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(d / "evil.f"));
  EXPECT_EQ(slurp(d / "work" / "zzz000.f"), "      SUBROUTINE ../EVIL\n      END\n");
}

TEST(Srcsplit, AnExistingFileIsReplacedAndAFailedMoveKeepsTheUnit) {
  TempDir d;
  spill(d / "target", "not to be touched\n");
  // foo.f is a link to another file and bar.f is a directory, so the first move replaces the link
  // and the second move fails.
  fs::create_symlink("target", d / "foo.f");
  fs::create_directory(d / "bar.f");
  auto r = split({}, d, "      SUBROUTINE FOO\n      END\n      SUBROUTINE BAR\n      END\n");
  EXPECT_EQ(r.status, 1);
  // FOO's temporary file was renamed away, so BAR's temporary file is zzz000.f again, and BAR
  // stays in it after its move fails.
  EXPECT_EQ(r.out, "foo.f already exists, over-written\nzzz000.f\n");
  EXPECT_NE(r.err.find("cannot move zzz000.f to bar.f"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(d / "target"), "not to be touched\n");  // the link is replaced, not followed
  EXPECT_FALSE(fs::is_symlink(d / "foo.f"));
  EXPECT_EQ(slurp(d / "foo.f"), "      SUBROUTINE FOO\n      END\n");
  EXPECT_EQ(slurp(d / "zzz000.f"), "      SUBROUTINE BAR\n      END\n");
}

TEST(Srcsplit, LongLinesAreCutAndALastLineWithoutLineFeedIsKept) {
  TempDir d;
  // The comment line is 1102 characters long with its line feed. It must come out as its first
  // 1023 characters followed by a line feed.
  std::string longline = "C" + std::string(1100, 'x') + "\n";
  auto r = split({}, d, "      SUBROUTINE A\n" + longline + "      X = 1\n      END\n      SUBROUTINE B\n      END");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a.f\nb.f\n");
  EXPECT_EQ(r.err, "line truncated to 1024 characters\nline is " + longline.substr(0, 1023) + "\n");
  EXPECT_EQ(slurp(d / "a.f"), "      SUBROUTINE A\n" + longline.substr(0, 1023) + "\n      X = 1\n      END\n");
  // The last line has no line feed, is still recognised as END, and is written as it was read.
  EXPECT_EQ(slurp(d / "b.f"), "      SUBROUTINE B\n      END");
}

TEST(Srcsplit, RunningOutOfNamesStops) {
  TempDir d;
  // All of main000.f to main999.f exist, so the unnamed main program finds no free name, and the
  // program stops with status 1 before printing anything.
  for (int n = 0; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "main%03d.f", n);
    spill(d / name, "");
  }
  auto r = split({}, d, "      X = 1\n      END\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "srcsplit: ran out of file names\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace mrv
