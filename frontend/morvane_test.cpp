// The front end through real processes, with a stand-in for link 1 that logs
// what it was given (testdata/fakel1.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "testing/runprog.h"

namespace fs = std::filesystem;

namespace {

using namespace mrv::testrun;
using Result = ProgResult;

const std::string Morvane = MORVANE_BIN_DIR "/morvane";
const std::string FakeDir = FAKE_L1_DIR;

// One record of the fake link 1's log.
struct Lk1Run {
  std::vector<std::string> args;
  std::string exedir, copy;
};

class FrontEnd : public ::testing::Test {
 protected:
  TempDir tmp;
  const fs::path top = tmp.path(), work = top / "work", log = top / "fake.log";

  void SetUp() override { fs::create_directory(work); }

  // Runs Args in the work directory.  Env entries "NAME=value" are set,
  // "NAME" alone is unset; MRVFAKE_LOG is always set.
  Result run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             const std::string& input = "") {
    std::vector<std::string> e{"MRVFAKE_LOG=" + log.string()};
    e.insert(e.end(), env.begin(), env.end());
    return runprog(args[0], {args.begin() + 1, args.end()}, {.input = input, .cwd = work, .env = e});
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
      } else if (line.rfind("arg ", 0) == 0) {
        v.back().args.push_back(line.substr(4));
      } else if (line.rfind("exedir-env ", 0) == 0) {
        v.back().exedir = line.substr(11);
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
  } cases[] = {
      {"leading separators in any case are skipped", "--link1--\n--LINK1-- \n# p\n\nt\n", {"# p\n \nt\n"}},
      {"two separators in a row give an empty step", "a\n--LINK1--\n--Link1--\nb\n", {"a\n", "", "b\n"}},
      {"an empty input runs once", "", {""}},
      {"input of separators only runs once", "--LINK1--\n--LINK1--\n", {""}},
      {"text in column 10 is no separator", "a\n--LINK1--x\nb\n", {"a\n--LINK1--x\nb\n"}},
      {"text after column 10 is", "a\n--link1-- second step\nb\n", {"a\n", "b\n"}},
      {"a closing separator gives an empty step", "a\n--LINK1--\n", {"a\n", ""}},
      {"a last card without line end is kept", "a\nb", {"a\nb\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(log);
    spill(work / "job.com", c.input);
    Result r = run({Morvane, "job"}, {"MORVA_EXEDIR=" + FakeDir});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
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
      {"a step killed by a signal", "kill", false, 1, " Job step ended by signal 15.\n"},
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

TEST_F(FrontEnd, RefusesBadNamesAndInputs) {
  spill(work / "job.com", "# p\n");
  spill(work / "long.com", "# p\n" + std::string(121, 'x') + "\n");
  spill(work / "old.inp", "keep me\n");
  fs::create_symlink(top / "target", work / "link.inp");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* msg;  // on standard output
    bool inlog;       // the message is in job.log / long.log, not on standard output
  } cases[] = {
      {"missing input", {"nosuch"}, " Unable to open input file \"nosuch.com\".\n", false},
      {"unparsable input name", {".com"}, " Unable to parse input file name \".com\".\n", false},
      {"unparsable output name", {"job", std::string(1100, 'o')}, " Unable to parse output file name \"ooo", false},
      {"unknown option", {"-x", "job"}, " Unknown option \"-x\".\n", false},
      {"output over the input", {"job", "job.com"}, " Output file would overwrite the input file", false},
      {"no link 1", {"-exedir=" + (top / "none").string(), "job"}, "No executable for file l1.exe.", true},
      {"a line too long", {"long"}, " Input line 2 is longer than 120 characters:", true},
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
    Result r = run(args, {"MORVA_EXEDIR=" + FakeDir});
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

}  // namespace
