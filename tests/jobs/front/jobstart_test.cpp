// Jobs through the front end, link 1 and the runtime's test links (9001,
// 9002, and 9003 built as a parallel link), as real processes.
#include "jobrun.h"

namespace mrvjob {

namespace {

// Adds nothing to JobDir; it only gives the tests below the suite name Job.
class Job : public JobDir {};

TEST_F(Job, TwoStepsRunOneAfterTheOther) {
  input("twostep.com");
  // The scratch directory is made before the run, and the final listing expects it to still be
  // there beside only the input and the log.
  fs::create_directory(work / "scr");
  Result r = run({Morvane, "-scrdir=scr", "twostep"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string log = slurp(work / "twostep.log");
  // Each of the two steps logs its own initial command and its own normal end, so both counts are
  // 2.
  EXPECT_EQ(count(log, " Initial command:\n"), 2) << log;
  EXPECT_EQ(count(log, Normal), 2) << log;
  // Each step's links read on from the title of their own step.
  EXPECT_EQ(count(log, " Input line: \"Step one title\""), 1) << log;
  EXPECT_EQ(count(log, " Input line: \"Step two title\""), 1) << log;
  // Each pass line must appear exactly once, so a step that ran twice or was skipped would fail
  // here.
  EXPECT_EQ(count(log, " Test link 9003: pass 2"), 1) << log;
  EXPECT_EQ(count(log, " Test link 9002: pass 3"), 1) << log;
  EXPECT_EQ(count(log, " Test link 9002: pass 1"), 1) << log;  // a new job: new files
  EXPECT_EQ(listing(), (std::set<std::string>{"twostep.com", "twostep.log", "scr"}));
  // No segment may outlive the job, even though the second step started after the first had ended.
  EXPECT_TRUE(leftsegments().empty());
}

TEST_F(Job, AFailedStepStopsTheRun) {
  // The same input runs twice: first with the copy left to the scratch directory, then with the
  // copy named by the user.
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "copy named by the user" : "copy in the scratch directory");
    // The log is removed so that slurp reads only this pass's log. The input is kept from the
    // first pass, because the listing expects it.
    fs::remove(work / "failstep.log");
    if (!fs::exists(work / "failstep.com")) input("failstep.com");
    std::vector<std::string> args{Morvane, "failstep"};
    // The two extra arguments name the copy, which appears as mine.inp in the working directory.
    if (named) args.insert(args.end(), {"failstep.log", "mine"});
    Result r = run(args);
    EXPECT_EQ(r.status, 1);
    std::string log = slurp(work / "failstep.log");
    EXPECT_EQ(count(log, " Input line: \"Step one\""), 1) << log;
    EXPECT_EQ(count(log, " Test link error end."), 1) << log;
    // The failing step ends the run, so the third step's title never reaches the log.
    EXPECT_EQ(count(log, "Step three"), 0) << log;
    EXPECT_EQ(count(log, Normal), 1) << log;
    std::set<std::string> left{"failstep.com", "failstep.log"};
    if (named) left.insert("mine.inp");
    EXPECT_EQ(listing(), left);
    if (named) {
      // The kept copy holds the failing step's own route, title and blank lines, not the whole
      // input.
      EXPECT_EQ(slurp(work / "mine.inp"), "# Links=(9001) IOp(9001/5=1)\n \nStep two fails\n \n");
    }
  }
  EXPECT_TRUE(leftsegments().empty());
}

TEST_F(Job, NamesAreNeverShellText) {
  // The name mixes blanks, both kinds of quote, a semicolon, $() and backticks. Any of these would
  // act if the name reached a shell.
  const std::string name = "my job 'a' \"b\";$(touch pwned)`touch pwned2`";
  input("hfsto3g.com", name + ".com");
  Result r = run({Morvane, name});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(slurp(work / (name + ".log")), Normal), 1);
  // Exactly two files are allowed, so a file left by either touch would fail the test.
  EXPECT_EQ(listing(), (std::set<std::string>{name + ".com", name + ".log"}));
}

TEST_F(Job, AMissingInputIsAFailure) {
  Result r = run({Morvane, "nosuch"});
  EXPECT_EQ(r.status, 1);
  // The whole stdout is compared: the name had ".com" added, and that is the name reported.
  EXPECT_EQ(r.out, " Unable to open input file \"nosuch.com\".\n No such file or directory: \".com\" was added to "
                   "\"nosuch\", a name without an extension.\n");
  // A missing input leaves no log at all, so the working directory stays empty.
  EXPECT_TRUE(listing().empty());
}

TEST_F(Job, AnUnknownKeywordEndsTheStepBeforeAnyLink) {
  // No set-up at all: the front end finds link 1 beside itself.
  input("badkey.com");
  Result r = run({Morvane, "badkey.com"}, {"MORVA_EXEDIR"});
  EXPECT_EQ(r.status, 1);
  std::string log = slurp(work / "badkey.log");
  // The Enter line shows that link 1 was found in BinDir.
  EXPECT_EQ(count(log, " (Enter " + BinDir + "/l1.exe)"), 1) << log;
  EXPECT_EQ(count(log, " Unrecognized keyword \"Frobnicate\" in the route.\n"), 1) << log;
  EXPECT_EQ(count(log, "Test link"), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"badkey.com", "badkey.log"}));
}

TEST_F(Job, ASinglePointRouteEndsNormallyAndLeavesNothing) {
  std::string log = job("hfsto3g", 0);
  // The check guards the substr below, where log.size() - Normal.size() would wrap around if the
  // log were shorter than Normal.
  ASSERT_GE(log.size(), Normal.size());
  EXPECT_EQ(log.substr(log.size() - Normal.size()), Normal) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"hfsto3g.com", "hfsto3g.log"}));
  EXPECT_TRUE(leftsegments().empty());
}

TEST_F(Job, TheCommandLinesExeDirReachesEveryLink) {
  input("hfsto3g.com");
  // -exedir takes a colon-separated list. Link 9002 is found only in the second directory,
  // TestLinkDir.
  Result r = run({Morvane, "-exedir=" + BinDir + ":" + TestLinkDir, "hfsto3g"}, {"MORVA_EXEDIR"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string log = slurp(work / "hfsto3g.log");
  EXPECT_EQ(count(log, " (Enter " + TestLinkDir + "/l9002.exe)"), 1) << log;
  EXPECT_EQ(count(log, Normal), 1) << log;
}

TEST_F(Job, ALinkWithoutProgramStopsTheJobBeforeAnyLinkRuns) {
  // Link 9001 has a test program, but 4242 has none, so the road of links names a program that no
  // directory holds.
  spill(work / "nolink.com", "# Links=(9001,4242)\n\nTitle\n");
  Result r = run({Morvane, "nolink"});
  EXPECT_EQ(r.status, 1);
  std::string log = slurp(work / "nolink.log");
  EXPECT_EQ(count(log, " The road of links (Links=) names link 4242, which this build does not have: its program "
                       "l4242.exe is in none of the directories of the link programs, MORVA_EXEDIR: "),
            1)
      << log;
  // The absence of "No executable" shows the job was stopped by the up-front check, not by a
  // failed start of 4242.
  EXPECT_EQ(count(log, "No executable"), 0) << log;
  EXPECT_EQ(count(log, "Test link"), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"nolink.com", "nolink.log"}));
}

TEST_F(Job, ControlCharactersEndTheStepAndMakeNoFile) {
  // A control character in the route would have named the checkpoint file
  // "a<SOH>b.chk"; a NUL in a molecule card cut the card short, and the job
  // ran on the part before it.  The front end refuses a NUL byte as it
  // reads the input, before any link runs (no link's verdict line).
  struct Case {
    const char* what;
    // An empty link means the step ends before any link runs, so no "Error termination" line is
    // expected. Otherwise this is the link named in that line.
    std::string text, msg, link;
  } cases[] = {
      {"route", std::string("# HF/STO-3G Checkpoint=a\001b\n\nctl\n\n0 1\nH\nH 1 0.74\n\n"),
       " Input line 1 holds a control character (code 1).", "ML1"},
      {"molecule card", std::string("# HF/STO-3G\n\nnul\n\n0 1\nH\nH 1 0.7") + '\0' + "4\n\n",
       " Input line 7 holds a NUL byte (character code 0) in column 8: a job's input is text, and no text holds "
       "one.",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spill(work / "ctl.com", c.text);
    Result r = run({Morvane, "ctl"});
    EXPECT_EQ(r.status, 1);
    const std::string log = slurp(work / "ctl.log");
    EXPECT_EQ(count(log, c.msg), 1) << log;
    // The NUL case builds its text by concatenation: a string literal would end at the '\0', and
    // the "4" after it would be lost.
    if (c.link.empty())
      EXPECT_EQ(count(log, "Error termination"), 0) << log;
    else
      EXPECT_EQ(count(log, " Error termination in " + c.link + ", status 1."), 1) << log;
    EXPECT_EQ(listing(), (std::set<std::string>{"ctl.com", "ctl.log"}));
    // The log is removed so that the next case's slurp and listing see only that case's files.
    fs::remove(work / "ctl.log");
  }
}

TEST_F(Job, CountsOfTheEnvironmentThatAreNoneEndTheJob) {
  input("hfsto3g.com");
  struct Case {
    std::string env, msg;
  } cases[] = {
      {"MORVA_NPROC=4abc", " Invalid process count \"MORVA_NPROC=4abc\": a whole number from 1 to 1024."},
      {"MORVA_NPROC=0", " Invalid process count \"MORVA_NPROC=0\""},
      {"MORVA_NPROC= 2", " Invalid process count \"MORVA_NPROC= 2\""},
      {"MORVA_KITWORKERS=-1", " Invalid worker count \"MORVA_KITWORKERS=-1\": a whole number from 0 to 1024."},
      {"MORVA_KITWORKERS=lots", " Invalid worker count \"MORVA_KITWORKERS=lots\""},
      // A wait that is no number ran without a deadline.
      {"MORVA_KITWAIT=x",
       " Invalid wait of the kit in seconds \"MORVA_KITWAIT=x\": a whole number from 0 to 86400."},
      {"MORVA_KITWAIT=86401", " Invalid wait of the kit in seconds \"MORVA_KITWAIT=86401\""},
      // A host file that names no machine ran the job on this one in silence.
      {"MORVA_KITHOSTS=" + (top / "nohosts").string(),
       " Invalid host file \"MORVA_KITHOSTS=" + (top / "nohosts").string() +
           "\": it does not exist (a file naming the machines of the worker hosts, one a line, is wanted)."},
      {"MORVA_KITHOSTS=" + (top / "empty").string(), "\": it names no machine (a file naming"},
      {"MORVA_KITHOSTS=" + (top / "comments").string(), "\": it names no machine (a file naming"},
      {"MORVA_KITHOSTS=" + top.string(), "\": it is a directory, not a file (a file naming"},
  };
  // Both host files are written under top, outside work, so the listing is unaffected. "nohosts"
  // is never written, so that case finds no file.
  spill(top / "empty", "");
  spill(top / "comments", "# the hosts\n   # none yet\n\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    Result r = run({Morvane, "hfsto3g"}, {c.env});
    EXPECT_EQ(r.status, 1);
    const std::string log = slurp(work / "hfsto3g.log");
    EXPECT_EQ(count(log, c.msg), 1) << log;
    // Each invalid count is rejected by link 1 itself, whose error termination is the only one in
    // the log.
    EXPECT_EQ(count(log, " Error termination in ML1, status 1."), 1) << log;  // link 1 alone
    EXPECT_EQ(listing(), (std::set<std::string>{"hfsto3g.com", "hfsto3g.log"}));
  }
  // Empty is unset, and a plain count runs.
  for (const char* env : {"MORVA_NPROC=", "MORVA_KITWORKERS=0", "MORVA_KITWAIT=", "MORVA_KITHOSTS="}) {
    Result r = run({Morvane, "hfsto3g"}, {env});
    EXPECT_EQ(r.status, 0) << env << ": " << slurp(work / "hfsto3g.log");
  }
}

TEST_F(Job, ANamedCheckpointIsKept) {
  input("checkpoint.com");
  Result r = run({Morvane, "checkpoint"});
  EXPECT_EQ(r.status, 1);  // the second step ends in error
  std::string log = slurp(work / "checkpoint.log");
  EXPECT_EQ(count(log, " Input line: \"Keep it after an error too\""), 1) << log;
  // run1.chk is still listed after the second step fails. A named checkpoint survives an error,
  // while unnamed job files do not.
  EXPECT_EQ(listing(), (std::set<std::string>{"checkpoint.com", "checkpoint.log", "run1.chk"}));
}

}  // namespace

}  // namespace mrvjob
