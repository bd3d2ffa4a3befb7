// The front end through real processes, with a stand-in for link 1 that logs
// what it was given (testdata/fakel1.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/runlk1.h"
#include "morvane/records.h"
#include "testing/runprog.h"
#include "util/input/cmdline.h"
#include "util/input/fixnam.h"

namespace fs = std::filesystem;

namespace {

using namespace mrv::testrun;
using Result = ProgResult;

const std::string Morvane = MORVANE_BIN_DIR "/morvane";
const std::string FakeDir = FAKE_L1_DIR;

// One record of the fake link 1's log.
struct Lk1Run {
  pid_t pid = 0;
  std::vector<std::string> args;
  std::string exedir, blas, tunables, copy;
};

// A script for /bin/sh -c that ends by running the front end ("$0") with the
// arguments after it ("$@"): Before, then exec.
std::string thensh(const std::string& Before) { return Before + " exec \"$0\" \"$@\""; }

class FrontEnd : public ::testing::Test {
 protected:
  TempDir tmp;
  const fs::path top = tmp.path(), work = top / "work", log = top / "fake.log";

  void SetUp() override { fs::create_directory(work); }

  // Runs Args in the work directory.  Env entries "NAME=value" are set,
  // "NAME" alone is unset; MRVFAKE_LOG is always set.
  Proc start(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             const std::string& input = "") {
    std::vector<std::string> e{"MRVFAKE_LOG=" + log.string()};
    e.insert(e.end(), env.begin(), env.end());
    return Proc(args[0], {args.begin() + 1, args.end()}, {.input = input, .cwd = work, .env = e});
  }
  Result run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             const std::string& input = "") {
    return start(args, env, input).wait();
  }

  std::vector<Lk1Run> runs() {
    std::vector<Lk1Run> v;
    std::ifstream f(log);
    std::string line;
    bool incopy = false;
    while (std::getline(f, line)) {
      if (incopy) {
        if (line == "copy-end")
          incopy = false;
        else
          v.back().copy += line + "\n";
      } else if (line == "run") {
        v.emplace_back();
      } else if (line.rfind("pid ", 0) == 0) {
        v.back().pid = static_cast<pid_t>(std::stol(line.substr(4)));
      } else if (line.rfind("arg ", 0) == 0) {
        v.back().args.push_back(line.substr(4));
      } else if (line.rfind("exedir-env ", 0) == 0) {
        v.back().exedir = line.substr(11);
      } else if (line.rfind("blas-env ", 0) == 0) {
        v.back().blas = line.substr(9);
      } else if (line.rfind("tunables-env ", 0) == 0) {
        v.back().tunables = line.substr(13);
      } else if (line == "copy-begin") {
        incopy = true;
      }
    }
    return v;
  }

  std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> s;
    for (const auto& e : fs::recursive_directory_iterator(dir)) s.insert(fs::relative(e.path(), dir).string());
    return s;
  }
};

TEST_F(FrontEnd, SplitsTheInputIntoJobSteps) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> copies;
    int status = 0;
  } cases[] = {
      {"leading separators in any case are skipped", "--link1--\n--LINK1-- \n# p\n\nt\n", {"# p\n \nt\n"}},
      // The empty step between them would end the job before the next:
      // the input is refused before any step runs.
      {"two separators in a row are refused", "a\n--LINK1--\n--Link1--\nb\n", {}, 1},
      {"and with blank cards alone between them", "a\n--LINK1--\n \n\n--Link1--\nb\n", {}, 1},
      {"an empty input runs once", "", {""}},
      {"input of separators only runs once", "--LINK1--\n--LINK1--\n", {""}},
      {"text in column 10 is no separator", "a\n--LINK1--x\nb\n", {"a\n--LINK1--x\nb\n"}},
      {"text after column 10 is", "a\n--link1-- second step\nb\n", {"a\n", "b\n"}},
      {"a closing separator gives an empty step", "a\n--LINK1--\n", {"a\n", ""}},
      {"a last card without line end is kept", "a\nb", {"a\nb\n"}},
      {"a byte-order mark before the first card is dropped", "\xEF\xBB\xBF# p\n\nt\n", {"# p\n \nt\n"}},
      {"and before a first separator", "\xEF\xBB\xBF--LINK1--\na\n", {"a\n"}},
      {"one elsewhere is kept", "a\n\xEF\xBB\xBF b\n", {"a\n\xEF\xBB\xBF b\n"}},
      {"a NUL inside a card is refused, and no step runs", std::string("H 1 0.7\0" "4\n", 10), {}, 1},
      {"CR LF line ends: the separator's CR is no text after it", "a\r\n--LINK1--\r\nb\r\n", {"a\r\n", "b\r\n"}},
      {"a tab, blanks and a tab after separators", "a\n--Link1--\t\nb\n--link1-- \t\nc\n", {"a\n", "b\n", "c\n"}},
      {"a card of 1024 characters", "# " + std::string(1022, 'x') + "\n", {"# " + std::string(1022, 'x') + "\n"}},
      {"a card of 1024 characters after a byte-order mark",
       "\xEF\xBB\xBF" + std::string(1024, 'x') + "\n",
       {std::string(1024, 'x') + "\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    spill(work / "job.com", c.input);
    Result r = run({Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    std::vector<Lk1Run> v = runs();
    ASSERT_EQ(v.size(), c.copies.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].copy, c.copies[i]) << "step " << i + 1;
    std::string out = slurp(work / "job.log");
    std::size_t n = 0;
    for (std::size_t p = 0; (p = out.find(" Initial command:\n", p)) != std::string::npos; ++p) ++n;
    EXPECT_EQ(n, c.copies.size());
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "job.log"}));
  }
}

// The links run BLAS on one thread and grow their heap in huge pages: the
// front end says so in the environment before link 1 starts, so that
// OpenBLAS starts no thread pool when it loads, whatever the user's
// environment holds; it adds the C library's tunable to the caller's, and
// keeps the caller's own say on that one.
TEST_F(FrontEnd, StartsLinkOneWithSingleThreadedBlasAndTheHeapInHugePages) {
  spill(work / "job.com", "# p\n");
  struct {
    std::string blas, tunables, seen;
  } cases[] = {
      {"OPENBLAS_NUM_THREADS", "GLIBC_TUNABLES", "glibc.malloc.hugetlb=1"},
      {"OPENBLAS_NUM_THREADS=8", "GLIBC_TUNABLES=", "glibc.malloc.hugetlb=1"},
      {"OPENBLAS_NUM_THREADS", "GLIBC_TUNABLES=glibc.malloc.arena_max=2",
       "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
      {"OPENBLAS_NUM_THREADS=8", "GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
      {"OPENBLAS_NUM_THREADS=8", "GLIBC_TUNABLES=glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2",
       "glibc.malloc.hugetlb=2:glibc.malloc.arena_max=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blas + " " + c.tunables);
    fs::remove(log);
    Result r = run({Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir, c.blas, c.tunables});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Lk1Run> v = runs();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].blas, "1");
    EXPECT_EQ(v[0].tunables, c.seen);
  }
}

TEST_F(FrontEnd, StartsLinkOneWithItsArgumentVector) {
  spill(work / "job.com", "# p\n");
  fs::create_directory(work / "scr");
  struct Case {
    const char* what;
    std::vector<std::string> args, env;
    std::vector<std::string> expect;  // link 1's arguments; "COPY:dir" stands for dir + generated name
    std::string exedir;               // MORVA_EXEDIR that link 1 sees
  } cases[] = {
      {"exedir from MORVA_EXEDIR is not passed on",
       {"job"},
       {"MORVA_EXEDIR=" + FakeDir},
       {FakeDir + "/l1.exe", "COPY:./", "-scrdir=./"},
       FakeDir},
      {"exedir from the command line is",
       {"-exedir=" + FakeDir, "job"},
       {"MORVA_EXEDIR"},
       {FakeDir + "/l1.exe", "COPY:./", "-scrdir=./", "-exedir=" + FakeDir},
       "(unset)"},
      {"the command line's exedir wins",
       {"job", "-exedir=" + FakeDir},
       {"MORVA_EXEDIR=/nonexistent"},
       {FakeDir + "/l1.exe", "COPY:./", "-scrdir=./", "-exedir=" + FakeDir},
       "/nonexistent"},
      {"scratch directory from the command line",
       {"-scrdir=scr", "job"},
       {"MORVA_EXEDIR=" + FakeDir},
       {FakeDir + "/l1.exe", "COPY:scr/", "-scrdir=scr"},
       FakeDir},
      {"scratch directory from MORVA_SCRDIR, first of a list",
       {"job"},
       {"MORVA_EXEDIR=" + FakeDir, "MORVA_SCRDIR=scr/:/elsewhere"},
       {FakeDir + "/l1.exe", "COPY:scr/", "-scrdir=scr/"},
       FakeDir},
      {"a copy named by the user",
       {"job", "out", "mine"},
       {"MORVA_EXEDIR=" + FakeDir},
       {FakeDir + "/l1.exe", "mine.inp", "-scrdir=./"},
       FakeDir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    std::vector<std::string> args{Morvane};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args, c.env);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<Lk1Run> v = runs();
    ASSERT_EQ(v.size(), 1u);
    ASSERT_EQ(v[0].args.size(), c.expect.size());
    for (std::size_t i = 0; i < c.expect.size(); ++i) {
      if (c.expect[i].rfind("COPY:", 0) == 0) {
        // The directory, then "Mrv-", the process id and ".inp".
        const std::string& a = v[0].args[i];
        std::string dir = c.expect[i].substr(5);
        ASSERT_EQ(a.rfind(dir + "Mrv-", 0), 0u) << a;
        std::string id = a.substr(dir.size() + 4);
        ASSERT_TRUE(id.size() > 4 && id.ends_with(".inp")) << a;
        id.resize(id.size() - 4);
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << a;
      } else {
        EXPECT_EQ(v[0].args[i], c.expect[i]);
      }
    }
    EXPECT_EQ(v[0].exedir, c.exedir);
    std::string outname = c.args.size() > 1 && c.args[1] == "out" ? "out.log" : "job.log";
    std::string outtext = slurp(work / outname);
    std::string cmd;
    for (const std::string& a : v[0].args) cmd += (cmd.empty() ? "" : " ") + a;
    EXPECT_NE(outtext.find(" Initial command:\n " + cmd + "\n"), std::string::npos) << outtext;
    fs::remove(work / outname);
  }
}

TEST_F(FrontEnd, FindsLinkOneBesideItselfWithoutSetUp) {
  // A private installation: the front end and a link 1 in one directory,
  // nothing in the environment.
  fs::path bin = top / "bin";
  fs::create_directory(bin);
  fs::copy_file(Morvane, bin / "morvane");
  fs::copy_file(FakeDir + "/l1.exe", bin / "l1.exe");
  spill(work / "job.com", "# p\n");
  Result r = run({(bin / "morvane").string(), "job"}, {"MORVA_EXEDIR"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Lk1Run> v = runs();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].args[0], (bin / "l1.exe").string());
  EXPECT_EQ(v[0].args.size(), 3u);  // no "-exedir=": the links find it in MORVA_EXEDIR
  EXPECT_EQ(v[0].exedir, bin.string());
}

TEST_F(FrontEnd, NamesTheOutputAfterTheInput) {
  fs::create_directory(work / "sub");
  spill(work / "sub" / "job.com", "# p\n");
  Result r = run({Morvane, "sub/job"}, {"MORVA_EXEDIR=" + FakeDir});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  std::string text = slurp(work / "sub" / "job.log");
  EXPECT_EQ(text.rfind(" Entering Morvane System, Link 0=" + Morvane +
                           "\n Input=sub/job.com\n"
                           " Output=sub/job.log\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find(" fake link 1, run 1\n"), std::string::npos);

  r = run({Morvane, "sub/job.com", "out"}, {"MORVA_EXEDIR=" + FakeDir});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(slurp(work / "out.log").find(" Output=out.log\n"), std::string::npos);
}

TEST_F(FrontEnd, ReadsStandardInputWithoutAnInputName) {
  Result r = run({Morvane}, {"MORVA_EXEDIR=" + FakeDir}, "a\n--LINK1--\nb\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind(" Entering Morvane System, Link 0=" + Morvane + "\n Initial command:\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" fake link 1, run 2\n"), std::string::npos);
  ASSERT_EQ(runs().size(), 2u);
  EXPECT_TRUE(listing(work).empty());
}

TEST_F(FrontEnd, StopsAtAFailedStep) {
  const std::string input = "one\n--LINK1--\ntwo\n--LINK1--\nthree\n";
  struct Case {
    const char* what;
    std::string acts;
    bool usercopy;
    std::size_t nruns;
    const char* msg;
  } cases[] = {
      {"a failed step leaves its copy, which is deleted", "ok,fail", false, 2, nullptr},
      {"a copy the user named is kept", "ok,fail", true, 2, nullptr},
      {"a step killed by a signal", "kill", false, 1, " Job step ended by signal 15 (Terminated) in link 1.\n"},
      {"a step that ends with a bad status", "gone3", false, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    fs::remove(work / "job.log");
    fs::remove(work / "kept.inp");
    spill(work / "job.com", input);
    std::vector<std::string> args{Morvane, "job"};
    if (c.usercopy) args.insert(args.end(), {"job.log", "kept"});
    Result r = run(args, {"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=" + c.acts});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(runs().size(), c.nruns);
    std::set<std::string> left{"job.com", "job.log"};
    if (c.usercopy) left.insert("kept.inp");
    EXPECT_EQ(listing(work), left);
    if (c.usercopy) {
      EXPECT_EQ(slurp(work / "kept.inp"), "two\n");
    }
    if (c.msg) {
      EXPECT_NE(slurp(work / "job.log").find(c.msg), std::string::npos);
    }
  }
}

// A step that ends normally on results of an SCF that did not converge
// (status 2, its copy deleted) does not stop the job, and the job's status
// is 2 unless a step fails.
TEST_F(FrontEnd, AStepOnAnUnconvergedSCFGivesStatusTwo) {
  spill(work / "job.com", "one\n--LINK1--\ntwo\n--LINK1--\nthree\n");
  struct Case {
    std::string acts;
    int status;
    std::size_t nruns;
  } cases[] = {
      {"ok,gone2,ok", 2, 3},
      {"gone2,gone2,gone2", 2, 3},
      {"gone2,fail", 1, 2},
      {"ok,ok,ok", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.acts);
    fs::remove(log);
    const Result r = run({Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=" + c.acts});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(runs().size(), c.nruns);
    const std::string text = slurp(work / "job.log");
    EXPECT_EQ(text.find(" Job step ended"), std::string::npos) << text;
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "job.log"}));
  }
}

TEST_F(FrontEnd, RefusesBadNamesAndInputs) {
  spill(work / "job.com", "# p\n");
  spill(work / "long.com", "# p\n" + std::string(1025, 'x') + "\n");
  spill(work / "old.inp", "keep me\n");
  fs::create_symlink(top / "target", work / "link.inp");
  fs::create_directory(work / "dir.com");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string msg;  // on standard output
    bool inlog;       // the message is in job.log / long.log, not on standard output
    std::string exedir = FakeDir;  // MORVA_EXEDIR
  } cases[] = {
      // A missing input: the system's reason, and the extension the name
      // was given, which a device named without one never escapes.
      {"missing input", {"nosuch"},
       " Unable to open input file \"nosuch.com\".\n No such file or directory: \".com\" was added to \"nosuch\", a "
       "name without an extension.\n",
       false},
      {"missing input named with its extension", {"nosuch.com"},
       " Unable to open input file \"nosuch.com\".\n No such file or directory.\n", false},
      {"a device named without an extension", {"/dev/null"},
       " Unable to open input file \"/dev/null.com\".\n No such file or directory: \".com\" was added to \"/dev/null\", "
       "a name without an extension; a file without one is read as standard input: morvane < /dev/null.\n",
       false},
      // Why a name that is there, or one the system cannot take, does not
      // open: the system's reason and what to give instead.
      {"a directory as input",
       {"dir"},
       " Unable to open input file \"dir.com\".\n It is a directory: name the job's input file, as in "
       "\"dir.com/job.com\".\n",
       false},
      {"a name too long",
       {std::string(256, 'n')},
       ".com\".\n File name too long: a name of a file or directory holds at most 255 characters, and a path at most "
       "4095.\n",
       false},
      {"unparsable input name", {".com"}, " Unable to parse input file name \".com\".\n", false},
      {"unparsable output name", {"job", std::string(1100, 'o')}, " Unable to parse output file name \"ooo", false},
      {"unknown option", {"-x", "job"}, " Unknown option \"-x\".\n", false},
      {"output over the input", {"job", "job.com"}, " Output file would overwrite the input file", false},
      // The directory without the link programs is named as it was given.
      {"no link 1",
       {"-exedir=" + (top / "none").string(), "job"},
       " No executable for file l1.exe in -exedir=" + (top / "none").string() +
           ": name the directory of the suite's link programs (l1.exe, l101.exe, ...; build/bin of a build).\n",
       true},
      {"no link 1 in MORVA_EXEDIR",
       {"job"},
       " No executable for file l1.exe in MORVA_EXEDIR=" + (top / "none").string() + ": name the directory",
       true,
       (top / "none").string()},
      {"a line too long", {"long"}, " Input line 2 is longer than 1024 characters:", true},
      {"an existing copy is not overwritten",
       {"job", "job.log", "old"},
       " Unable to create input copy \"old.inp\": File exists.",
       true},
      {"a symbolic link as copy is not followed",
       {"job", "job.log", "link"},
       " Unable to create input copy \"link.inp\"",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    std::set<std::string> before = listing(work);
    std::vector<std::string> args{Morvane};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args, {"MORVA_EXEDIR=" + c.exedir});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(runs().empty());
    std::string where = r.out;
    if (c.inlog) {
      std::string logname = c.args.back() == "long" ? "long.log" : "job.log";
      where = slurp(work / logname);
      fs::remove(work / logname);
    }
    EXPECT_NE(where.find(c.msg), std::string::npos) << where;
    EXPECT_EQ(listing(work), before);
  }
  EXPECT_EQ(slurp(work / "old.inp"), "keep me\n");
  EXPECT_EQ(slurp(work / "job.com"), "# p\n");
  EXPECT_FALSE(fs::exists(top / "target"));
}

// The whole input is read before the first step runs: a card that would
// leave later steps unread (a misspelt separator) or that no link can read
// (too long) stops the job, whichever step it is in, with no step run and
// no copy left.
TEST_F(FrontEnd, RefusesAFaultyCardOfAnyStepBeforeTheFirstRuns) {
  const struct {
    const char* what;
    std::string input, msg;
  } cases[] = {
      {"a separator with a hyphen", "# p\n\nt\n--LINK-1--\n# q\n",
       " Input line 4, \"--LINK-1--\", is no step separator: did you mean --Link1--?\n"},
      {"with blanks, in the third step", "# p\n--Link1--\n# q\n -- link1 --\n# r\n",
       " Input line 4, \" -- link1 --\", is no step separator: did you mean --Link1--?\n"},
      {"with an underscore", "--link_1\n# p\n", " Input line 1, \"--link_1\", is no step separator"},
      {"a line too long in the third step", "# p\n--Link1--\n# q\n--Link1--\n" + std::string(1025, 'x') + "\n",
       " Input line 5 is longer than 1024 characters:"},
      {"a NUL byte in the second step", std::string("# p\n\nt\n--Link1--\nH 1 0.7\0" "4\n# q\n", 31),
       " Input line 5 holds a NUL byte (character code 0) in column 8: a job's input is text, and no text holds "
       "one.\n"},
      {"a NUL byte at the start", std::string("\0# p\n", 5), " Input line 1 holds a NUL byte (character code 0) in column 1:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    spill(work / "job.com", c.input);
    Result r = run({Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(runs().empty());
    const std::string text = slurp(work / "job.log");
    EXPECT_NE(text.find(c.msg), std::string::npos) << text;
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "job.log"}));
    fs::remove(work / "job.log");
  }
}

// Input that cannot be read (standard input a directory) is no end of the
// input, which would run what was read so far: the job stops before any
// step runs.
TEST_F(FrontEnd, AReadErrorIsNoEndOfTheInput) {
  const Result r = run({"/bin/sh", "-c", "exec \"$0\" <.", Morvane}, {"MORVA_EXEDIR=" + FakeDir});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" Unable to read the input: Is a directory.\n"), std::string::npos) << r.out;
  EXPECT_TRUE(runs().empty());
  EXPECT_TRUE(listing(work).empty());
}

// An input of NUL bytes with no line end (/dev/zero) is refused at its
// first byte, not read for ever.  (The limit only keeps a faulty front end
// from hanging the test.)
TEST_F(FrontEnd, AnInputOfNulBytesIsRefusedAtOnce) {
  const Result r =
      start({"/bin/sh", "-c", "exec \"$0\" </dev/zero", Morvane}, {"MORVA_EXEDIR=" + FakeDir}).wait(120);
  EXPECT_FALSE(r.timedout);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" Input line 1 holds a NUL byte (character code 0) in column 1:"), std::string::npos) << r.out;
  EXPECT_TRUE(runs().empty());
  EXPECT_TRUE(listing(work).empty());
}

TEST_F(FrontEnd, NamesWithShellCharactersAreJustNames) {
  const std::string name = "my job 'q' \"d\";$(touch pwned)`touch pwned2`";
  const std::string scr = "scr dir;$(touch pwned3)";
  fs::create_directory(work / scr);
  spill(work / (name + ".com"), "# p\n--LINK1--\n# q\n");
  Result r = run({Morvane, "-scrdir=" + scr, name}, {"MORVA_EXEDIR=" + FakeDir});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Lk1Run> v = runs();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].args[2], "-scrdir=" + scr);
  EXPECT_EQ(listing(work), (std::set<std::string>{name + ".com", name + ".log", scr}));
}

// Every write of the front end to the log is checked: a full device, or a
// log that has reached the file-size limit before the second step, ends the
// job with status 1 and a message on standard error, and leaves no copy.
TEST_F(FrontEnd, ReportsAFailedWriteToTheLog) {
  spill(work / "job.com", "# p\n--LINK1--\n# q\n");
  fs::create_symlink("/dev/full", top / "full.log");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input, acts, msg;
    std::size_t nruns;
  } cases[] = {
      {"standard output on a full device",
       {"/bin/sh", "-c", thensh(">/dev/full"), Morvane},
       "# p\n",
       "",
       "/dev/full: No space left on device.\n",
       0},
      {"a log on a full device", {Morvane, "job", "../full"}, "", "", "/dev/full: No space left on device.\n", 0},
      {"a log at the file-size limit after the first step",
       {"/bin/sh", "-c", thensh("ulimit -f 64 &&"), Morvane, "job"},
       "",
       "fill,ok",
       "job.log: File too large.\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    fs::remove(work / "job.log");
    Result r = run(c.args, {"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=" + c.acts}, c.input);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find(" Unable to write the log"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.msg), std::string::npos) << r.err;
    EXPECT_EQ(runs().size(), c.nruns);
    std::set<std::string> left{"job.com"};
    if (c.nruns > 0) left.insert("job.log");
    EXPECT_EQ(listing(work), left);
  }
}

// A log on a pipe whose reader has gone after the first step: the front end
// is not killed by the failed write, and deletes the copy of the second step.
TEST_F(FrontEnd, ReportsALogPipeWithoutReader) {
  const fs::path status = top / "status";
  Result r = run({"/bin/sh", "-c", "{ \"$0\"; echo $? >\"$1\"; } | sed -n '/run 1/q'", Morvane, status.string()},
                 {"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=unread"}, "a\n--LINK1--\nb\n");
  EXPECT_EQ(slurp(status), "1\n");
  EXPECT_NE(r.err.find(" Unable to write the log"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(": Broken pipe.\n"), std::string::npos) << r.err;
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_TRUE(listing(work).empty());
}

// A link that dies by a signal, or exits with a status that no end of its
// own gives (a library's exit, a program that cannot be loaded: neither 0
// nor the 1 of its error end; or 0 with the input copy still there, which
// the step's normal end deletes), leaves its job files: the front end
// deletes them, says so in the log, runs no further step and exits with
// status 1.
TEST_F(FrontEnd, CleansUpAfterALinkThatEndsWithoutItsOwnEnd) {
  spill(work / "job.com", "# p\n--LINK1--\n# q\n");
  fs::create_directory(work / "scr");
  struct Case {
    std::string act, line;
  };
  std::vector<Case> cases;
  for (const Death& d : Deaths) cases.push_back({"sig" + std::to_string(d.sig), endline(d, 1)});
  for (int st : {0, 2, 3, 127, 255})
    cases.push_back({"exit" + std::to_string(st), " Job step ended with status " + std::to_string(st) + " in link 1.\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.act);
    fs::remove(log);
    Result r = run({Morvane, "-scrdir=scr", "job"}, {"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=" + c.act});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(runs().size(), 1u);
    const std::string text = slurp(work / "job.log");
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "job.log", "scr"}));
  }
}

// A stop signal to the front end goes on to its link, and the front end
// waits for the link's end: no link outlives it, no job file stays, no
// further step runs.
TEST_F(FrontEnd, PassesAStopSignalToItsLink) {
  stopdefault();
  spill(work / "job.com", "# p\n--LINK1--\n# q\n");
  fs::create_directory(work / "scr");
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    fs::remove(log);
    fs::remove(work / "job.log");
    Proc fe = start({Morvane, "-scrdir=scr", "job"}, {"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=wait"});
    ASSERT_TRUE(until([&] { return slurp(work / "job.log").find(" fake link 1 waits\n") != std::string::npos; }));
    const pid_t link = runs().at(0).pid;
    ::kill(fe.pid(), sig);
    const Result r = fe.wait(300);
    const bool gone = ended(link);
    if (!gone) ::kill(link, SIGKILL);
    EXPECT_TRUE(gone) << "the link outlived the front end";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(runs().size(), 1u);
    const std::string text = slurp(work / "job.log");
    EXPECT_NE(text.find(mrv::stpmsg(sig) + "\n"), std::string::npos) << text;
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "job.log", "scr"}));
  }
}

// A stop signal while the front end waits for its input (a named pipe
// without a writer yet, or whose writer has written nothing yet) or for
// the reader of a log that is a pipe ends it at once: it has made no file
// yet, and the line goes to standard output.
TEST_F(FrontEnd, AStopSignalWhileTheFrontEndWaitsEndsIt) {
  stopdefault();
  const fs::path in = work / "job.com", out = work / "out";
  ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
  const struct {
    const char* what;
    bool pipe, writer;  // the input is a pipe; held open for writing, with nothing in it
    std::vector<std::string> args;
  } cases[] = {
      {"waiting for a writer of the input", true, false, {"job"}},
      {"waiting for the input's text", true, true, {"job"}},
      {"waiting for a reader of the log", false, false, {"job", "out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(in);
    if (c.pipe)
      ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
    else
      spill(in, "# p\n");
    const int writer = c.writer ? ::open(in.c_str(), O_RDWR) : -1;
    std::vector<std::string> args{Morvane};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Proc fe = start(args, {"MORVA_EXEDIR=" + FakeDir});
    const bool waits = until([&] { return letsthrough(fe.pid(), SIGTERM) || ended(fe.pid()); }, 60);
    ::kill(fe.pid(), SIGTERM);
    const Result r = fe.wait(300);
    if (writer >= 0) ::close(writer);
    EXPECT_TRUE(waits);
    EXPECT_FALSE(r.timedout);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, mrv::stpmsg(SIGTERM) + "\n");
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "out"}));
  }
}

// A named pipe as the input is opened once and read to its end through
// that one descriptor: a writer that has written the job and gone leaves
// nothing to wait for.  (Opened a second time, the pipe that the first
// descriptor's close emptied would wait for a writer for ever.)  The writer
// either writes as the front end reads (a shell's printf), or has written
// all and gone before the front end reads a byte: it waits until the front
// end opens the pipe, stops it there, writes, closes and lets it go on.
TEST_F(FrontEnd, ReadsANamedPipeAsTheInput) {
  const fs::path in = work / "job.com";
  ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
  const std::string text = "# p\n--Link1--\n# q\n";
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "a writer gone before the front end reads" : "a writer as the front end reads");
    fs::remove(log);
    fs::remove(work / "job.log");
    std::optional<Proc> shell;
    if (!gone) shell.emplace("/bin/sh", std::vector<std::string>{"-c", "printf '%s' \"$0\" >job.com", text},
                             ProgEnv{.cwd = work});
    Proc fe = start({Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir});
    pid_t writer = 0;
    if (gone) {
      writer = ::fork();
      if (writer == 0) {
        // Opens without waiting once the front end waits in its open.
        int fd;
        for (int i = 0; (fd = ::open(in.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && i < 600000; ++i) ::usleep(100);
        if (fd < 0) ::_exit(2);
        ::kill(fe.pid(), SIGSTOP);
        const bool all = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        ::kill(fe.pid(), SIGCONT);
        ::_exit(all ? 0 : 3);
      }
    }
    // Bounded, so that a front end that waits for ever fails the test.
    const Result r = fe.wait(120);
    EXPECT_FALSE(r.timedout);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    if (shell) {
      EXPECT_EQ(shell->wait(60).status, 0);
    }
    if (writer > 0) {
      int st = 0;
      ::waitpid(writer, &st, 0);
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    }
    const std::vector<Lk1Run> v = runs();
    ASSERT_EQ(v.size(), 2u) << r.out;
    EXPECT_EQ(v[0].copy, "# p\n");
    EXPECT_EQ(v[1].copy, "# q\n");
    EXPECT_EQ(count(slurp(work / "job.log"), " Initial command:\n"), 2);
  }
}

// Started without standard input, output or error (a shell's "<&-",
// ">&-", "2>&-"), in any combination, the front end runs the job and its
// log is whole; the link starts with all three open.  With the log on
// standard output and that closed, there is nowhere to write the log: the
// job is refused.
TEST_F(FrontEnd, RunsWithStandardDescriptorsClosed) {
  spill(work / "job.com", "# p\n--Link1--\n# q\n");
  for (int closed = 1; closed < 8; ++closed) {
    std::string shut;
    if (closed & 1) shut += " <&-";
    if (closed & 2) shut += " >&-";
    if (closed & 4) shut += " 2>&-";
    SCOPED_TRACE(shut);
    fs::remove(log);
    fs::remove(work / "job.log");
    const Result r =
        run({"/bin/sh", "-c", "exec \"$0\" job" + shut, Morvane}, {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(runs().size(), 2u);
    const std::string text = slurp(work / "job.log");
    EXPECT_EQ(text.rfind(" Entering Morvane System, Link 0=" + Morvane + "\n Input=job.com\n Output=job.log\n", 0), 0u)
        << text;
    EXPECT_EQ(count(text, " Initial command:\n"), 2) << text;
    EXPECT_EQ(count(text, " fake link 1, run 2\n"), 1) << text;
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "job.log"}));
  }
  fs::remove(log);
  const Result r = run({"/bin/sh", "-c", "exec \"$0\" >&-", Morvane}, {"MORVA_EXEDIR=" + FakeDir}, "# p\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, " Unable to write the log (standard output): Bad file descriptor.\n");
  EXPECT_TRUE(runs().empty());
}

// The log never takes the place of a file of the suite that is no log:
// the checkpoint file a route of the job names (whether it exists or not),
// a job file or a formatted checkpoint file.  The job is refused before
// the log is opened, no link runs, and the file stays as it was.
TEST_F(FrontEnd, RefusesALogInThePlaceOfACheckpoint) {
  const std::string jobfile = std::string("MRVRWF01") + std::string(56, '\0') + "an earlier job's data";
  const std::string fchk = "Water\nSP        RHF                           STO-3G\n"
                           "Number of atoms                            I                3\n";
  const struct {
    const char* what;
    std::string input, out;  // the job file, the output name
    std::string there;       // what the output file holds before ("" none, a NUL alone an empty file)
    const char* kind;        // the refusal's words; null: the job runs
  } cases[] = {
      {"the route's checkpoint, there", "# p Checkpoint=k\n\nt\n", "k.chk", jobfile, "the checkpoint file \"k.chk\""},
      {"the route's checkpoint, not there yet", "# p Checkpoint=k\n\nt\n", "k.chk", "",
       "the checkpoint file \"k.chk\""},
      {"named with its extension, as Checkpoint(NAME)", "#P checkpoint(k.chk)\n\nt\n", "k.chk", "",
       "the checkpoint file \"k.chk\""},
      {"as Checkpoint=(NAME), on the route's second line", "# p\n CHECKPOINT=(k)\n\nt\n", "k.chk", "",
       "the checkpoint file \"k.chk\""},
      {"in a directory, by another path", "# p Checkpoint=sub/k\n\nt\n", "sub/../sub/k.chk", "",
       "the checkpoint file \"sub/k.chk\""},
      {"the second step's route", "# p\n\nt\n--Link1--\n# q Checkpoint=k\n\nt\n", "k.chk", "",
       "the checkpoint file \"k.chk\""},
      {"a job file the route does not name", "# p\n\nt\n", "old.chk", jobfile, "\"old.chk\", a checkpoint or other"},
      {"a formatted checkpoint file", "# p Checkpoint=k\n\nt\n", "k.fchk", fchk, "\"k.fchk\", a formatted checkpoint"},
      // Another job's input, as "morvane a.com b.com" names it: a file
      // that holds a route, or one named with the input's extension.
      {"another job", "# p\n\nt\n", "other.com", "# HF/STO-3G\n\nH2\n\n0 1\nH\nH 1 0.74\n\n",
       "\"other.com\", a job file (its route on line 1)"},
      {"another job after comments, by another extension", "# p\n\nt\n", "other.txt",
       "! a comment\n%mem=1GB\n#P HF/STO-3G\n\nt\n", "\"other.txt\", a job file (its route on line 3)"},
      {"a file of the input's extension", "# p\n\nt\n", "notes.com", "A half-written job\n",
       "\"notes.com\", a file named with the extension of the input file (.com)"},
      // What is no checkpoint of the job: the log is written.
      {"the checkpoint's name in the title", "# p\n\nCheckpoint=k\n", "k.chk", "", nullptr},
      {"the checkpoint's name before the route", "! Checkpoint=k\n# p\n\nt\n", "k.chk", "", nullptr},
      {"a log beside the checkpoint", "# p Checkpoint=k\n\nt\n", "k", "", nullptr},
      {"an earlier log", "# p\n\nt\n", "old.log", " Entering Morvane System, Link 0=morvane\n", nullptr},
      {"a file of text", "# p\n\nt\n", "notes.txt", "Number of atoms: 3\n", nullptr},
      {"a script, whose first line is no route", "# p\n\nt\n", "run.txt", "#!/bin/sh\necho\n", nullptr},
      {"an empty file of the input's extension", "# p\n\nt\n", "other.com", std::string(1, '\0'), nullptr},
      {"an earlier log of the input's extension", "# p\n\nt\n", "other.com",
       " Entering Morvane System, Link 0=morvane\n Input=job.com\n ----\n # p\n", nullptr},
  };
  fs::create_directory(work / "sub");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    spill(work / "job.com", c.input);
    if (!c.there.empty()) spill(work / c.out, c.there == std::string(1, '\0') ? "" : c.there);
    const std::set<std::string> before = listing(work);
    const Result r = run({Morvane, "job", c.out}, {"MORVA_EXEDIR=" + FakeDir});
    if (c.kind) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out.rfind(std::string(" Output file would overwrite ") + c.kind, 0), 0u) << r.out;
      EXPECT_NE(r.out.find(": name another output file.\n"), std::string::npos) << r.out;
      EXPECT_TRUE(runs().empty());
      EXPECT_EQ(listing(work), before);
      if (!c.there.empty()) {
        EXPECT_EQ(slurp(work / c.out), c.there);
      }
    } else {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(runs().size(), 1u);
      const fs::path logf = work / (fs::path(c.out).has_extension() ? c.out : c.out + ".log");
      EXPECT_EQ(slurp(logf).rfind(" Entering Morvane System", 0), 0u);
      fs::remove(logf);
    }
    for (const char* f : {"k.chk", "k.fchk", "old.chk", "sub/k.chk", "other.com", "other.txt", "notes.com", "run.txt"})
      fs::remove(work / f);
  }
}

// An output name that is a device or a pipe is taken as it is, without
// ".log" added, and written at its end: neither locked nor emptied, as
// standard output is.  The front end's own standard output (/dev/stdout)
// stays as the shell opened it, appending included.
TEST_F(FrontEnd, TakesADeviceOrAPipeAsTheLogAsItIs) {
  stopdefault();
  spill(work / "job.com", "# p\n");
  {
    const fs::path pipe = work / "out";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Proc reader = Proc("/bin/sh", {"-c", "cat out >" + (top / "read").string()}, {.cwd = work});
    const Result r = run({Morvane, "job", "out"}, {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(reader.wait(60).status, 0);
    const std::string text = slurp(top / "read");
    EXPECT_EQ(text.rfind(" Entering Morvane System, Link 0=" + Morvane + "\n Input=job.com\n Output=out\n", 0), 0u)
        << text;
    EXPECT_NE(text.find(" fake link 1, run 1\n"), std::string::npos) << text;
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com", "out"}));
    fs::remove(pipe);
  }
  {
    fs::remove(log);
    const fs::path kept = top / "kept";
    spill(kept, "before\n");
    const Result r = run({"/bin/sh", "-c", "exec \"$0\" job /dev/stdout >>\"$1\"", Morvane, kept.string()},
                         {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = slurp(kept);
    EXPECT_EQ(text.rfind("before\n Entering Morvane System", 0), 0u) << text;
    EXPECT_NE(text.find(" Output=/dev/stdout\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" fake link 1, run 1\n"), std::string::npos) << text;
    EXPECT_EQ(runs().size(), 1u);
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com"}));
  }
  {
    // A device is no job's own: a second job writes to it while the first
    // still does.
    fs::remove(log);
    Proc first = start({Morvane, "job", "/dev/null"}, {"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=wait"});
    ASSERT_TRUE(until([&] { return runs().size() == 1; }));
    const Result r = run({Morvane, "job", "/dev/null"}, {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(runs().size(), 2u);
    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.wait(300).status, 1);
    EXPECT_EQ(listing(work), (std::set<std::string>{"job.com"}));
  }
}

// An input copy left by a killed job whose process had the same id does not
// block a new job: its default copy takes the next free name.
TEST_F(FrontEnd, MakesTheDefaultCopyNameUnique) {
  spill(work / "job.com", "# p\n");
  struct Case {
    const char* what;
    std::string script;  // $$ is the front end's process id: the shell execs it
    std::string suffix;
  } cases[] = {
      {"one stale copy", "echo stale >Mrv-$$.inp &&", "-1.inp"},
      {"two stale copies", "echo stale >Mrv-$$.inp && echo stale >Mrv-$$-1.inp &&", "-2.inp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    for (const auto& e : fs::directory_iterator(work))
      if (e.path().filename().string().rfind("Mrv-", 0) == 0) fs::remove(e.path());
    Result r = run({"/bin/sh", "-c", thensh(c.script), Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, 0) << slurp(work / "job.log");
    std::vector<Lk1Run> v = runs();
    ASSERT_EQ(v.size(), 1u);
    std::string pid;
    for (const std::string& f : listing(work))
      if (f.rfind("Mrv-", 0) == 0 && f.find('-', 4) == std::string::npos) pid = f.substr(4, f.size() - 8);
    ASSERT_FALSE(pid.empty());
    EXPECT_EQ(v[0].args.at(1), "./Mrv-" + pid + c.suffix);
    for (const std::string& f : listing(work)) {
      if (f.rfind("Mrv-", 0) != 0) continue;
      EXPECT_EQ(slurp(work / f), "stale\n") << f;
    }
    EXPECT_FALSE(fs::exists(work / ("Mrv-" + pid + c.suffix)));
  }
}

// Two jobs writing one log: the second is refused and the first one's log
// stays as it is.  A front end killed outright takes its link with it (the
// parent-death signal TERM): the log is free for the next job at once.
TEST_F(FrontEnd, RefusesASecondJobOnTheSameLog) {
  spill(work / "job.com", "# p\n");
  const std::vector<std::string> env{"MORVA_EXEDIR=" + FakeDir, "MRVFAKE_ACTS=wait"};
  Proc first = start({Morvane, "job"}, env);
  ASSERT_TRUE(until([&] { return slurp(work / "job.log").find(" fake link 1 waits\n") != std::string::npos; }));
  const std::string text = slurp(work / "job.log");
  const pid_t link = runs().at(0).pid;

  Result r = run({Morvane, "job"}, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, " Output file \"job.log\" is being written by another job (process " + std::to_string(first.pid()) +
                       "); this job is not run.\n");
  EXPECT_EQ(slurp(work / "job.log"), text);

  ::kill(first.pid(), SIGKILL);
  first.wait();
  EXPECT_TRUE(until([&] { return ended(link); })) << "link 1 outlived its killed front end";
  if (!ended(link)) ::kill(link, SIGKILL);
  EXPECT_EQ(runs().size(), 1u);
  r = run({Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(slurp(work / "job.log"), " Entering Morvane System"), 1);
}

// The front end names a step's job files as link 1 does, and deletes only
// those the step made.
TEST(JobFiles, TheStepsOwnFilesAreDeleted) {
  const char* argv[] = {"l1.exe", "copy.inp", "-scrdir=scr"};
  mrv::setcmd(3, const_cast<char**>(argv));
  mrv::argnames();
  const std::vector<std::string> names = mrv::jobnam("scr/", ::getpid());
  EXPECT_EQ(names,
            (std::vector<std::string>{mrv::RWFName.s, mrv::ChkName.s, mrv::IntName.s, mrv::D2EName.s, mrv::ScrName.s}));

  TempDir d;
  const std::string found = (d / "found").string(), made = (d / "made").string(), never = (d / "never").string();
  spill(found, "not the step's\n");
  const std::vector<mrv::FileSeen> before = mrv::seefil({found, made, never});
  spill(made, "the step's\n");
  mrv::dropfil(before);
  EXPECT_EQ(slurp(found), "not the step's\n");
  EXPECT_FALSE(fs::exists(made));
  EXPECT_FALSE(fs::exists(never));
}

}  // namespace
