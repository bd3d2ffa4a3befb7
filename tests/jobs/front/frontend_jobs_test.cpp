// The front end around real links: signals to the front end and to its
// link, one job per log, and job files as an editor writes them.
#include <sys/resource.h>

#include <csignal>

#include "jobrun.h"

namespace mrvjob {

namespace {

class FrontEndJob : public JobDir {
 protected:
  const fs::path logf = work / "fewait.log";

  void SetUp() override {
    JobDir::SetUp();
    stopdefault();
    // A link killed by SEGV or XFSZ leaves no core file in the job's directory.
    struct rlimit nocore {};
    ::getrlimit(RLIMIT_CORE, &nocore);
    nocore.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &nocore);
  }

  // Starts fewait.com, a job step whose link (the runtime's test link 9002)
  // waits until it is stopped, its checkpoint file fewait.chk named by the
  // user, and returns once the link waits, with its process id.
  mrv::testrun::Proc waiting(pid_t& Link) {
    fs::remove(logf);
    fs::remove(work / "fewait.chk");
    if (!fs::exists(work / "fewait.com")) input("fewait.com");
    mrv::testrun::Proc fe = start({Morvane, "fewait"});
    const bool waits = until([&] { return slurp(logf).find(" Waiting.\n") != std::string::npos; });
    Link = childof(fe.pid());
    EXPECT_TRUE(waits && Link > 0) << slurp(logf);
    return fe;
  }

  // After a stopped fewait job: it failed, left no job file, and its link
  // has ended (a link still running is killed, and counts as a failure).
  void stopped(const Result& R, pid_t Link) {
    const bool gone = ended(Link);
    if (!gone) ::kill(Link, SIGKILL);
    EXPECT_TRUE(gone) << "the link outlived the front end";
    EXPECT_EQ(R.status, 1);
    const std::string log = slurp(logf);
    EXPECT_EQ(count(log, Normal), 0) << log;
    EXPECT_EQ(listing(), (std::set<std::string>{"fewait.com", "fewait.log", "fewait.chk"}));
    EXPECT_TRUE(leftsegments().empty());
  }
};

// A link that dies by a signal: the front end deletes the step's job files
// (never the user's checkpoint file) and says in the log how the link ended.
TEST_F(FrontEndJob, ALinkKilledByASignal) {
  for (const Death& d : Deaths) {
    SCOPED_TRACE(d.name);
    pid_t link = 0;
    mrv::testrun::Proc fe = waiting(link);
    ASSERT_GT(link, 0);
    ::kill(link, d.sig);
    const Result r = fe.wait(300);
    stopped(r, link);
    // A link that catches the signal says the same in the log itself.
    const std::string log = slurp(logf);
    EXPECT_EQ(count(log, endline(d, 9002)), 1) << log << r.err;
  }
}

// A link that exits with a status of its own, without its error end (a
// program that cannot be loaded, stood in for by a script; a library's
// exit inside the test link; a program that exits with 0 before the step
// has ended, a script again): the log says so, naming the link, and no job
// file stays.
TEST_F(FrontEndJob, ALinkThatExitsWithoutItsErrorEnd) {
  const fs::path own = top / "own";
  fs::create_directory(own);
  spill(own / "l9004.exe", "#!/bin/sh\nexit 3\n");
  fs::permissions(own / "l9004.exe", fs::perms::owner_all);
  spill(own / "l9005.exe", "#!/bin/sh\nexit 0\n");
  fs::permissions(own / "l9005.exe", fs::perms::owner_all);
  const struct {
    const char* name;
    std::string input, line;
  } cases[] = {
      {"script", "# Links=(9004)\n\nA link that exits 3\n", " Job step ended with status 3 in link 9004.\n"},
      {"libexit", "# Links=(9002) IOp(9002/16=1,9002/17=3)\n\nA library's exit(3)\n",
       " Job step ended with status 3 in link 9002.\n"},
      {"zero", "# Links=(9005)\n\nA link that exits 0 before its end\n", " Job step ended with status 0 in link 9005.\n"},
      {"zeroafter", "# Links=(9002,9005)\n\nA link that exits 0 after one that handed over\n",
       " Job step ended with status 0 in link 9005.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spill(work / (std::string(c.name) + ".com"), c.input);
    const Result r = run({Morvane, c.name}, {"MORVA_EXEDIR=" + own.string() + ":" + BinDir + ":" + TestLinkDir});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(count(log, c.line), 1) << log;
    EXPECT_EQ(count(log, Normal), 0) << log;
    EXPECT_EQ(listing(), (std::set<std::string>{std::string(c.name) + ".com", std::string(c.name) + ".log"}));
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
}

// A stop signal to the front end: it passes the signal to the link, waits
// for it, and leaves neither a running link nor a job file.
TEST_F(FrontEndJob, AStopSignalToTheFrontEnd) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    pid_t link = 0;
    mrv::testrun::Proc fe = waiting(link);
    ASSERT_GT(link, 0);
    ::kill(fe.pid(), sig);
    const Result r = fe.wait(300);
    stopped(r, link);
    const std::string stop = " Job stopped by signal " + std::to_string(sig) + " (" + ::strsignal(sig) + ").\n";
    EXPECT_EQ(count(slurp(logf), stop), 1) << slurp(logf);
  }
}

// Eight runs of one job in one directory: while the first runs, the others
// are refused and its log stays its own.
TEST_F(FrontEndJob, OneJobPerLog) {
  pid_t link = 0;
  mrv::testrun::Proc first = waiting(link);
  ASSERT_GT(link, 0);
  std::vector<mrv::testrun::Proc> others;
  for (int i = 0; i < 7; ++i) others.push_back(start({Morvane, "fewait"}));
  for (mrv::testrun::Proc& p : others) {
    const Result r = p.wait(300);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, " Output file \"fewait.log\" is being written by another job (process " +
                         std::to_string(first.pid()) + "); this job is not run.\n");
  }
  ::kill(first.pid(), SIGTERM);
  first.wait(300);
  EXPECT_TRUE(until([&] { return ended(link); }));
  const std::string log = slurp(logf);
  EXPECT_EQ(count(log, " Entering Morvane System"), 1) << log;
  EXPECT_EQ(count(log, " Waiting.\n"), 1) << log;
}

// A front end killed outright (KILL) cannot pass a stop on: its link learns
// of the death (the parent-death signal TERM, set across the exec from link
// to link) and stops as for TERM.  It deletes the step's job files but the
// checkpoint file named by the user, the log gets no normal termination,
// and the log and the checkpoint are free for the next job at once.
TEST_F(FrontEndJob, AFrontEndKilledOutrightStopsItsLink) {
  pid_t link = 0;
  mrv::testrun::Proc first = waiting(link);
  ASSERT_GT(link, 0);
  ::kill(first.pid(), SIGKILL);
  first.wait(300);
  EXPECT_TRUE(until([&] { return ended(link); })) << "the link outlived its killed front end";
  if (!ended(link)) ::kill(link, SIGKILL);
  const std::string log = slurp(logf);
  EXPECT_EQ(count(log, " Waiting.\n"), 1) << log;
  EXPECT_EQ(count(log, Normal), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"fewait.com", "fewait.log", "fewait.chk"}));
  EXPECT_TRUE(leftsegments().empty());
  input("fechk.com");
  const Result r = run({Morvane, "fechk"});
  EXPECT_EQ(r.status, 0) << slurp(work / "fechk.log");
}

// A front end killed outright whose link runs on (it was started with TERM
// ignored, as a job under nohup -p or a shell's trap may be, so the parent-
// death signal does not stop it): a second job on the same log is refused,
// naming the link's process, which still writes the log.
TEST_F(FrontEndJob, ALinkThatOutlivesItsFrontEndIsNamedToTheNextJob) {
  fs::remove(logf);
  input("fewait.com");
  mrv::testrun::Proc first = start({"/bin/sh", "-c", "trap '' TERM && exec \"$0\" \"$1\"", Morvane, "fewait"});
  ASSERT_TRUE(until([&] { return slurp(logf).find(" Waiting.\n") != std::string::npos; })) << slurp(logf);
  const pid_t link = childof(first.pid());
  ASSERT_GT(link, 0);
  ::kill(first.pid(), SIGKILL);
  first.wait(300);
  const Result r = run({Morvane, "fewait"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, " Output file \"fewait.log\" is being written by another job (process " + std::to_string(link) +
                       "); this job is not run.\n");
  EXPECT_FALSE(ended(link));
  ::kill(link, SIGKILL);
  EXPECT_TRUE(until([&] { return ended(link); }));
}

// Four jobs name the checkpoint file of a running one: each is refused by
// link 1 before it touches the file, naming the running job's process, and
// the file stays the running job's (the lock is the job's, not its link's:
// it holds between links too).  Once that job has ended the file is free.
TEST_F(FrontEndJob, OneJobPerCheckpoint) {
  pid_t link = 0;
  mrv::testrun::Proc first = waiting(link);
  ASSERT_GT(link, 0);
  const std::string chk = slurp(work / "fewait.chk");
  std::vector<mrv::testrun::Proc> others;
  for (int i = 0; i < 4; ++i) {
    input("fechk.com", "fechk" + std::to_string(i) + ".com");
    others.push_back(start({Morvane, "fechk" + std::to_string(i)}));
  }
  for (int i = 0; i < 4; ++i) {
    const Result r = others[i].wait(300);
    EXPECT_EQ(r.status, 1);
    const std::string log = slurp(work / ("fechk" + std::to_string(i) + ".log"));
    EXPECT_EQ(count(log, " The checkpoint file fewait.chk is in use by another job (process " + std::to_string(link) +
                             "); this job is not run.\n Error termination in ML1, status 1.\n"),
              1)
        << log;
  }
  EXPECT_EQ(slurp(work / "fewait.chk"), chk);
  ::kill(first.pid(), SIGTERM);
  first.wait(300);
  EXPECT_TRUE(until([&] { return ended(link); }));
  const Result r = run({Morvane, "fechk0"});
  EXPECT_EQ(r.status, 0) << slurp(work / "fechk0.log");
}

// A front end killed outright just after its link has handed over to the
// next link: the TERM its death sends waits, held, until the new link has
// noted the job's files, and by then the link's parent is another process.
// The link deletes the input copy under its default name with the job
// files all the same (it knows the front end by MORVA_JOBPID).  The test
// stops the new link as soon as it runs, kills the front end and lets the
// link go on.  The SCF of a kit starts the kit before it notes the files,
// which makes that wait long.
TEST_F(FrontEndJob, AFrontEndKilledJustAfterAnExecLeavesNoInputCopy) {
  const fs::path tmpdir = top / "t";
  fs::create_directory(tmpdir);
  const struct {
    const char* input;
    const char* link;  // the program of the link that has just started
    int nth;           // its start that is caught
    std::vector<std::string> env;
  } cases[] = {
      {"oni2bu", "l120.exe", 3, {}},
      {"rxhcn", "l115.exe", 3, {}},
      {"lsthcn", "l107.exe", 1, {}},
      {"kitscf", "l502.exe", 1, {"MORVA_KITWORKERS=1", "TMPDIR=" + tmpdir.string()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    if (c.input == std::string("kitscf"))
      spill(work / "kitscf.com", "# HF/STO-3G\n\nWater\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n");
    else
      input(std::string(c.input) + ".com");
    mrv::testrun::Proc fe = start({Morvane, c.input}, c.env);
    pid_t link = 0;
    std::string was;
    int seen = 0;
    bool caught = false;
    while (!caught && !ended(fe.pid())) {
      if (link <= 0) link = childof(fe.pid());
      if (link > 0) {
        std::string comm = slurp("/proc/" + std::to_string(link) + "/comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (comm != was && comm == c.link && ++seen == c.nth && ::kill(link, SIGSTOP) == 0) caught = true;
        was = comm;
      }
      if (!caught) ::usleep(200);
    }
    ASSERT_TRUE(caught) << "the start of " << c.link << " was not seen";
    ::kill(fe.pid(), SIGKILL);
    fe.wait(300);
    ::kill(link, SIGCONT);
    EXPECT_TRUE(until([&] { return ended(link); }, 60)) << "the link outlived its killed front end";
    if (!ended(link)) ::kill(link, SIGKILL);
    EXPECT_EQ(listing(), (std::set<std::string>{std::string(c.input) + ".com", std::string(c.input) + ".log"}));
    EXPECT_TRUE(until([&] { return fs::is_empty(tmpdir); }, 30));
    EXPECT_TRUE(leftsegments().empty());
    fs::remove(work / (std::string(c.input) + ".com"));
    fs::remove(work / (std::string(c.input) + ".log"));
  }
}

// Four jobs started together name one new checkpoint file: whichever makes
// it, the whole-job lock decides among them, so each job either runs or is
// refused naming the process of the job that holds the file (before, one
// could find the file a moment after another had made it and stop on that
// job's lock of the link, which named nobody).
TEST_F(FrontEndJob, JobsThatStartTogetherWithOneNewCheckpoint) {
  const std::string com = "# HF/STO-3G Checkpoint=shared\n\nWater, one of four\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
  for (int round = 0; round < 9; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(work / "shared.chk");
    std::vector<mrv::testrun::Proc> jobs;
    for (int i = 0; i < 4; ++i) {
      spill(work / ("share" + std::to_string(i) + ".com"), com);
      jobs.push_back(start({Morvane, "share" + std::to_string(i)}));
    }
    int ran = 0;
    for (int i = 0; i < 4; ++i) {
      const Result r = jobs[i].wait(300);
      const std::string log = slurp(work / ("share" + std::to_string(i) + ".log"));
      EXPECT_EQ(count(log, "is in use by another process"), 0) << log;
      if (r.status == 0) {
        ++ran;
        continue;
      }
      const std::string named = " The checkpoint file shared.chk is in use by another job (process ";
      const std::size_t at = log.find(named);
      ASSERT_NE(at, std::string::npos) << log;
      EXPECT_GT(std::atol(log.c_str() + at + named.size()), 0) << log;
      EXPECT_NE(log.find("); this job is not run.\n Error termination in ML1, status 1.\n", at), std::string::npos)
          << log;
    }
    EXPECT_GE(ran, 1);
    // The file is a checkpoint of the job that ran: a later job reads it.
    spill(work / "reread.com", "# HF/STO-3G Checkpoint=shared Guess=Read Geom=CheckPoint\n\nAgain\n\n0 1\n\n");
    const Result r = run({Morvane, "reread"});
    EXPECT_EQ(r.status, 0) << slurp(work / "reread.log");
  }
}

// Job files as editors write them: a byte-order mark before the route, a
// route line longer than 120 characters.
TEST_F(FrontEndJob, JobFilesAsAnEditorWritesThem) {
  for (const char* name : {"febom", "felong"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 0);
    EXPECT_EQ(count(log, Normal), 1) << log;
    EXPECT_EQ(dones(log).size(), 1u) << log;
  }
}

// Input that no step reads stops the job before anything is computed: a
// misspelt step separator (the front end finds those that read LINK1 and
// nothing else anywhere in the input, before the first step; link 1 finds
// the others), or a card after the last section the route reads.  Before,
// the steps after a "--LINK-1--" were dropped and the job ended well.
TEST_F(FrontEndJob, InputNoStepReadsStopsTheJobBeforeItRuns) {
  auto crlf = [](const std::string& Text) {
    std::string t;
    for (const char c : Text) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return t;
  };
  const std::string step = "# HF/STO-3G\n\nH2\n\n0 1\nH 0.0 0.0 0.0\nH 0.0 0.0 0.74\n\n";
  const struct {
    const char* name;
    std::string input;
    std::string line;  // once in the log
    int steps;         // the job steps that ran to their end
  } cases[] = {
      {"sepdash", step + "--LINK-1--\n" + step,
       " Input line 9, \"--LINK-1--\", is no step separator: did you mean --Link1--?\n", 0},
      {"sepblank", step + "--Link1--\n" + step + "-- Link1 --\n" + step,
       " Input line 18, \"-- Link1 --\", is no step separator: did you mean --Link1--?\n", 0},
      {"sepnear", step + "--LNIK1--\n" + step,
       " Input line 9, \"--LNIK1--\", is no step separator: did you mean --Link1--?  As it stands, no link of this "
       "route reads it or what follows.\n",
       0},
      {"leftover", step + "H 0.0 0.0 2.0\n\n",
       " Input line 9, \"H 0.0 0.0 2.0\", is read by no link of this route: it follows the last section the route "
       "reads.  A keyword that reads it may be missing from the route, or a --Link1-- line before it.\n",
       0},
      {"secondstep", step + "--Link1--\n" + step + "junk\n",
       " Input line 9, \"junk\", is read by no link of this route", 1},
      // What the route reads, blank lines after it and a proper separator run.
      {"tworight", step + "\n \n--link1--\n" + step + "\n", Normal, 2},
      // A separator with white space after it: a tab, the CR of CR LF line ends.
      {"septab", step + "--Link1--\t\n" + step, Normal, 2},
      {"crlf", crlf(step + "--Link1--\n" + step), Normal, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spill(work / (std::string(c.name) + ".com"), c.input);
    const Result r = run({Morvane, c.name});
    EXPECT_EQ(r.status, c.steps == 2 ? 0 : 1) << r.err;
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(count(log, c.line), c.steps == 2 ? 2 : 1) << log;
    EXPECT_EQ(dones(log).size(), static_cast<std::size_t>(c.steps)) << log;
    EXPECT_EQ(count(log, Normal), c.steps) << log;
    EXPECT_EQ(listing(), (std::set<std::string>{std::string(c.name) + ".com", std::string(c.name) + ".log"}));
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
}

// The log never takes the place of a checkpoint file: a job whose output
// name is the checkpoint file its route names, a checkpoint file of another
// job or a formatted checkpoint file is refused before its log is opened,
// and the file stays as it was, to the byte; a later job reads it.
TEST_F(FrontEndJob, ALogNeverTakesTheCheckpointsPlace) {
  const std::string mol = "\n\nH2\n\n0 1\nH 0.0 0.0 0.0\nH 0.0 0.0 0.74\n\n";
  spill(work / "mk.com", "# HF/STO-3G Checkpoint=k" + mol);
  spill(work / "other.com", "# HF/STO-3G" + mol);
  Result r = run({Morvane, "mk"});
  ASSERT_EQ(r.status, 0) << slurp(work / "mk.log");
  r = run({BinDir + "/chkformat", "k.chk", "k.fchk"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string chk = slurp(work / "k.chk"), fchk = slurp(work / "k.fchk"), log = slurp(work / "mk.log");
  const struct {
    const char* input;
    const char* out;
    std::string line;
  } cases[] = {
      {"mk", "k.chk", " Output file would overwrite the checkpoint file \"k.chk\" that the route names (Checkpoint=): "
                      "name another output file.\n"},
      {"other", "k.chk", " Output file would overwrite \"k.chk\", a checkpoint or other job file, which is no log: name "
                         "another output file.\n"},
      {"mk", "k.fchk", " Output file would overwrite \"k.fchk\", a formatted checkpoint file, which is no log: name "
                       "another output file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.out);
    r = run({Morvane, c.input, c.out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.line);
    EXPECT_EQ(slurp(work / "k.chk"), chk);
    EXPECT_EQ(slurp(work / "k.fchk"), fchk);
    EXPECT_EQ(slurp(work / "mk.log"), log);
    EXPECT_EQ(listing(), (std::set<std::string>{"mk.com", "other.com", "mk.log", "k.chk", "k.fchk"}));
  }
  spill(work / "reread.com", "# HF/STO-3G Checkpoint=k Guess=Read Geom=CheckPoint\n\nAgain\n\n0 1\n\n");
  r = run({Morvane, "reread"});
  EXPECT_EQ(r.status, 0) << slurp(work / "reread.log");
  EXPECT_NEAR(donee(slurp(work / "reread.log")), donee(log), 1e-8);
}

// Started without standard input, output or error, a job runs to its
// normal end and its log is whole: the links too start with the three open.
TEST_F(FrontEndJob, AJobWithStandardDescriptorsClosed) {
  spill(work / "h2.com", "# HF/STO-3G\n\nH2\n\n0 1\nH 0.0 0.0 0.0\nH 0.0 0.0 0.74\n\n");
  double e = 0.0;
  for (const char* shut : {"", " >&-", " <&- >&- 2>&-"}) {
    SCOPED_TRACE(shut);
    fs::remove(work / "h2.log");
    const Result r = run({"/bin/sh", "-c", std::string("exec \"$0\" h2") + shut, Morvane});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "h2.log");
    EXPECT_EQ(log.rfind(" Entering Morvane System", 0), 0u) << log;
    EXPECT_EQ(count(log, Normal), 1) << log;
    ASSERT_EQ(dones(log).size(), 1u) << log;
    if (e == 0.0) e = dones(log)[0].e;
    EXPECT_EQ(dones(log)[0].e, e);
    EXPECT_EQ(listing(), (std::set<std::string>{"h2.com", "h2.log"}));
  }
  // H2 at 0.74 angstrom, RHF/STO-3G (Psi4 1.3.2: -1.1167593074).
  EXPECT_NEAR(e, -1.116759307, 1e-7);
}

// A job under an address-space limit (ulimit -v) smaller than the working
// memory it asks for: link 1 says how much was asked and how to ask for
// less, and the route's Memory= lets the job run, since link 1 takes its
// memory after reading it.  Before, link 1 ended with " malloc failed."
// alone, before the route was read.
TEST_F(FrontEndJob, AnAddressSpaceLimitAndTheRoutesMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
  const std::string mol = "\nH2\n\n0 1\nH 0.0 0.0 0.0\nH 0.0 0.0 0.74\n\n";
  const struct {
    const char* name;
    std::string route;
    int status;
  } cases[] = {
      {"memask", "# HF/STO-3G", 1},
      {"memless", "# HF/STO-3G Memory=100MB", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spill(work / (std::string(c.name) + ".com"), c.route + "\n" + mol);
    const Result r = run({"/bin/sh", "-c", "ulimit -v 2000000 && exec \"$0\" \"$1\"", Morvane, c.name},
                         {"MORVA_MEMORY=4GB"});
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    if (c.status == 0) {
      EXPECT_EQ(count(log, Normal), 1) << log;
      EXPECT_EQ(dones(log).size(), 1u) << log;
    } else {
      EXPECT_EQ(count(log, " The working memory of 536870914 words (4097 MB) could not be obtained: Cannot allocate "
                           "memory.  This process can map about "),
                1)
          << log;
      EXPECT_EQ(
          count(log,
                " MB in all, which the program and its libraries count too.  Ask for less with Memory= in the route "
                "(or MORVA_MEMORY): Memory="),
          1)
          << log;
      EXPECT_EQ(count(log, " Error termination in ML1"), 1) << log;
      // One message, in the log and on standard error: no " malloc
      // failed." of the call after it.
      EXPECT_EQ(count(log, "malloc failed"), 0) << log;
      EXPECT_EQ(count(r.err, "malloc failed"), 0) << r.err;
      EXPECT_EQ(count(r.err, " The working memory of "), 1) << r.err;
    }
    EXPECT_EQ(listing(), (std::set<std::string>{std::string(c.name) + ".com", std::string(c.name) + ".log"}));
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
}

// Under an address-space limit that leaves room for the working memory
// but not for what a link needs beside it (the linear-algebra library's
// buffer of 128 MB, which the library maps at its first call that needs it
// and, where it cannot, tries to map again for ever; room for the link's
// heap and for the later links' larger programs): link 1 ends the job with
// the check's message, which says what to do, and a Memory= it proposes
// runs the job.  Before, the job spun for ever in link 302 (the overlap's
// diagonalisation); the wait here is bounded, so that a hang fails the
// test.
TEST_F(FrontEndJob, AnAddressSpaceLimitCountsTheLinearAlgebraBuffer) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
  const std::string mol = "\nWater\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n";
  auto limited = [&](const std::string& Name, const char* Limit, const std::string& Memory) {
    spill(work / (Name + ".com"), "# HF/STO-3G Memory=" + Memory + "\n" + mol);
    mrv::testrun::Proc fe =
        start({"/bin/sh", "-c", std::string("ulimit -v ") + Limit + " && exec \"$0\" \"$1\"", Morvane, Name});
    return fe.wait(120);
  };
  const struct {
    const char* name;
    const char* limit;
    const char* memory;
    const char* head;  // the message's start
    const char* tail;  // what it says to do
  } cases[] = {
      // The working memory fits, the buffer and the rest beside it do not.
      {"asbuf", "300000", "100MB", " The working memory of 13107202 words (101 MB), with the ",
       " MB in all, which the program and its libraries count too.  That leaves no room for a working memory: raise "
       "the limit "
       "by "},
      // The working memory itself does not fit: the Memory= proposed
      // leaves room for the rest.
      {"asbig", "600000", "400MB", " The working memory of 52428802 words (401 MB) could not be obtained: ",
       " MB in all, which the program and its libraries count too.  Ask for less with Memory= in the route (or "
       "MORVA_MEMORY): "
       "Memory="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = limited(c.name, c.limit, c.memory);
    EXPECT_FALSE(r.timedout) << "the job hung under the limit";
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string log = slurp(work / (std::string(c.name) + ".log"));
    EXPECT_EQ(count(log, c.head), 1) << log;
    EXPECT_EQ(count(log, "  This process can map about "), 1) << log;
    EXPECT_EQ(count(log, c.tail), 1) << log;
    EXPECT_EQ(count(log, " Error termination in ML1"), 1) << log;
    EXPECT_EQ(count(log, "malloc failed"), 0) << log;
    EXPECT_EQ(count(r.err, " The working memory of "), 1) << r.err;
    EXPECT_EQ(listing(), (std::set<std::string>{std::string(c.name) + ".com", std::string(c.name) + ".log"}));
    if (std::string(c.name) == "asbig") {
      // The size proposed runs the job under the same limit.
      const std::size_t at = log.find("Memory=", log.find("(or MORVA_MEMORY)"));
      ASSERT_NE(at, std::string::npos) << log;
      const std::string memory = log.substr(at + 7, log.find(',', at) - at - 7);
      const Result ok = limited("asfit", c.limit, memory);
      EXPECT_FALSE(ok.timedout) << "the job hung under the limit";
      EXPECT_EQ(ok.status, 0) << ok.err << slurp(work / "asfit.log");
      EXPECT_EQ(count(slurp(work / "asfit.log"), Normal), 1);
    }
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  }
}

}  // namespace

}  // namespace mrvjob
