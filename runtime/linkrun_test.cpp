// Whole links run as real processes: a job step started as the front end
// starts it, chained through the test links, in a temporary directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/runprog.h"

namespace fs = std::filesystem;

namespace {

using namespace mrv::testrun;

const std::string testlinks = MORVANE_TESTLINK_DIR;

// Shared segments whose creator is process pid.  A segment removed while a
// helper of the dying process (a sanitizer's) is still attached lingers as
// "destroyed" for a moment, so the check waits for it up to two seconds.
std::set<int> segments_now(pid_t pid) {
  std::set<int> ids;
  for (const auto& [id, cpid] : shmsegs())
    if (cpid == pid) ids.insert(id);
  return ids;
}
std::set<int> segments_of(pid_t pid) {
  auto ids = segments_now(pid);
  for (int i = 0; i < 200 && !ids.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ids = segments_now(pid);
  }
  return ids;
}

// A job step run to its end, and the process it ran in.
struct Job : ProgResult {
  pid_t pid = 0;
};

class LinkRun : public ::testing::Test {
 protected:
  TempDir tmp;
  const fs::path dir = tmp.path(), scr = dir / "scr", exe = dir / "exe";

  void SetUp() override {
    fs::create_directories(scr);
    fs::create_directories(exe);
    for (const char* n : {"l9001.exe", "l9002.exe", "l9003.exe"}) fs::create_symlink(testlinks + "/" + n, exe / n);
    // Link 1 of a further job step is the test job start.
    fs::create_symlink(testlinks + "/l9001.exe", exe / "l1.exe");
  }
  std::vector<std::string> moreenv;  // further environment of the job
  fs::path copy() const { return dir / "job.inp"; }
  void input(const std::string& text) { std::ofstream(copy()) << text; }

  // Starts link 1 (the test job start) as the front end does (from the
  // build, so that the programs in exe/ serve only the later links); with Shell,
  // through "sh -c Shell", where Shell ends by running the link as
  // exec "$0" "$@" (after a redirection or a limit, say).
  Proc launch(const std::string& Shell = {}) {
    std::vector<std::string> args{copy().string(), "-scrdir=" + scr.string()};
    std::string prog = testlinks + "/l9001.exe";
    if (!Shell.empty()) {
      args.insert(args.begin(), {"-c", Shell, prog});
      prog = "/bin/sh";
    }
    std::vector<std::string> env{"MORVA_NPROC=2", "MORVA_EXEDIR=" + exe.string()};
    env.insert(env.end(), moreenv.begin(), moreenv.end());
    return Proc(prog, args, {.cwd = dir, .env = env});
  }
  // Makes the program of link Link (a name in exe/) a script that sends
  // itself signal Sig and only then runs the real program: the signal comes
  // as the link's process starts, before any code of the suite runs in it.
  void signal_at_start(const std::string& Link, int Sig) {
    const fs::path p = exe / Link;
    const std::string real = fs::read_symlink(p).string();
    fs::remove(p);
    std::ofstream(p) << "#!/bin/sh\nkill -s " << Sig << " $$\nexec '" << real << "' \"$@\"\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  // Waits for its end, at most 30 seconds.
  static ProgResult finish(Proc& p) {
    ProgResult r = p.wait(30);
    EXPECT_FALSE(r.timedout) << "job timed out";
    return r;
  }
  // Runs Text as the job, whose link waits (IOp(6)), and sends it signal
  // Sig once it says so, holding its working memory in a shared segment.
  Job stopped(const std::string& Text, int Sig) {
    input(Text);
    Proc p = launch();
    Job j;
    j.pid = p.pid();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (p.outsofar().find(" Waiting.") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(segments_now(j.pid).empty()) << "the running link holds its working memory in a shared segment";
    kill(j.pid, Sig);
    static_cast<ProgResult&>(j) = finish(p);
    return j;
  }
  Job start(const std::string& Shell = {}) {
    Proc p = launch(Shell);
    Job j;
    j.pid = p.pid();
    static_cast<ProgResult&>(j) = finish(p);
    return j;
  }

  std::set<std::string> scratch_files() const {
    std::set<std::string> s;
    for (auto& e : fs::directory_iterator(scr)) s.insert(e.path().extension().string());
    return s;
  }
};

TEST_F(LinkRun, ChainOfTwoLinksHandsRecordsOver) {
  input("%route 9002/5=0,10=11,33=1 9001/10=22 %mem=70000\nalpha\nbeta\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Each link's options come from its route entry; /Mol/, /Info/ word 2 and
  // an internal file travel from link to link.
  EXPECT_NE(r.out.find(" Test link 9002: pass 1, NAtoms 1, IOp(5..10) = 0 0 0 0 0 11\n Input line: \"alpha\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Test link 9001: pass 2, NAtoms 2, IOp(5..10) = 0 0 0 0 0 22\n Input line: \"beta\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Memory: 70000 words"), std::string::npos) << r.out;
  // The stamp of a link's start comes at print level 1 (9002 has it), not
  // at the default level 0 (9001).
  EXPECT_NE(r.out.find(" Top of link 9002."), std::string::npos);
  EXPECT_EQ(r.out.find(" Top of link 9001."), std::string::npos);
  EXPECT_NE(r.out.find(" (Enter "), std::string::npos);
  EXPECT_NE(r.out.find(" Job cpu time:"), std::string::npos);
  // The peak memory shares the CPU time's line: megabytes of the largest
  // process, and the working memory given (70000 words: 0 MB).
  {
    const size_t cpu = r.out.find(" Job cpu time:");
    const std::string line = r.out.substr(cpu, r.out.find('\n', cpu) - cpu);
    const size_t peak = line.find(" seconds.  Peak memory: ");
    ASSERT_NE(peak, std::string::npos) << line;
    EXPECT_GT(std::atol(line.c_str() + peak + 24), 0) << line;
    EXPECT_NE(line.find(" MB (working memory      0 MB)."), std::string::npos) << line;
  }
  // Only the last link ends the route: one lengths line, then the end line.
  EXPECT_EQ(count(r.out, " File lengths (MBytes):  RWF="), 1) << r.out;
  size_t at = r.out.find(" File lengths (MBytes):  RWF=");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(at + 34), " Int=    0 D2E=    0 Chk=    0 Scr=    0\n Normal termination of Morvane 7.\n")
      << r.out;
  EXPECT_TRUE(r.out.ends_with(" Normal termination of Morvane 7.\n")) << r.out;
  EXPECT_FALSE(fs::exists(copy()));
  EXPECT_TRUE(scratch_files().empty());
  EXPECT_FALSE(fs::exists(dir / "MVX-Exec.Dat"));
  EXPECT_TRUE(segments_of(r.pid).empty());
}

TEST_F(LinkRun, ErrorEndKeepsInputCopyAndFilesByKeepFlags) {
  // Keep flags: checkpoint 1, integral 0, read-write 2, derivative 0, scratch 2.
  input("%route 9002/5=1 9001 %sav=1020200\nalpha\n");
  Job r = start();
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find(" Test link error end.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Error termination in ML9002, status 1.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" File lengths (MBytes):  RWF="), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Normal termination"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Test link 9001"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(copy()));
  EXPECT_EQ(scratch_files(), (std::set<std::string>{".chk", ".rwf", ".skr"}));
  EXPECT_TRUE(segments_of(r.pid).empty());
}

TEST_F(LinkRun, ErrorEndDeletesFilesOfKeepFlagZero) {
  input("%route 9002/5=3 %sav=0000000\nalpha\n");
  Job r = start();
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("GetSCM:  Allocation for TstDrv failed:"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(copy()));
  EXPECT_TRUE(scratch_files().empty());
  EXPECT_TRUE(segments_of(r.pid).empty());
}

// A number that a link printed as asterisks or NaN is no result: the link
// ends in error, naming the number, however far the route goes on; a
// number that fits its field ends normally.
TEST_F(LinkRun, ANumberLostInItsFieldIsAnErrorEnd) {
  const struct {
    const char* iops;
    const char* lost;  // the message's number, or null for a normal end
  } cases[] = {
      {"18=-99999", nullptr},
      {"18=2147483647", "does not fit its field (2147483.647 in a field of 7 characters)"},
      {"18=-100000", "does not fit its field (-100.000 in a field of 7 characters)"},
      {"19=1", "is not finite (NaN)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iops);
    input(std::string("%route 9002/") + c.iops + " 9001\nalpha\n");
    Job r = start();
    if (!c.lost) {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_TRUE(r.out.ends_with(" Normal termination of Morvane 7.\n")) << r.out;
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(std::string(" A number this link printed ") + c.lost +
                         ": the results printed above are not results."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" Error termination in ML9002, status 1.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Normal termination"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Test link 9001"), std::string::npos) << r.out;
    EXPECT_TRUE(segments_of(r.pid).empty());
  }
}

// The route ends in error without an error end of a link: its verdict is
// said where an error end says it, before the times and file lengths.
TEST_F(LinkRun, Switch27AtRouteEndIsAnErrorEnd) {
  input("%route 9002/5=2 %sav=0020000\nalpha\n");
  Job r = start();
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(count(r.out, " Error termination in ML9002, status 1.\n Job cpu time:"), 1) << r.out;
  EXPECT_NE(r.out.find(" File lengths (MBytes):"), std::string::npos);
  EXPECT_EQ(r.out.find("Normal termination"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(copy()));
  EXPECT_EQ(scratch_files(), (std::set<std::string>{".rwf"}));
}

TEST_F(LinkRun, Chain998EndsTheJobDirectly) {
  input("%route 9002/8=998 9001\nalpha\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Test link 9001"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with(" Normal termination of Morvane 7.\n")) << r.out;
  EXPECT_FALSE(fs::exists(copy()));
  EXPECT_TRUE(scratch_files().empty());
}

TEST_F(LinkRun, Chain998WithAFurtherJobStepStartsLink1) {
  input("%route 9002/10=1\nalpha\n--Link1--\n%route 9001/10=2\nbeta\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(count(r.out, " Normal termination of Morvane 7.\n"), 2) << r.out;
  EXPECT_EQ(count(r.out, " Test job start:"), 2) << r.out;
  EXPECT_NE(r.out.find("IOp(5..10) = 0 0 0 0 0 2\n Input line: \"beta\""), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(copy()));
  EXPECT_TRUE(scratch_files().empty());
}

TEST_F(LinkRun, ErrorWithAFurtherJobStepOnlySuppressesTheEndLine) {
  input("%route 9002/5=2\nalpha\n--LINK1--\n%route 9001\nbeta\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(count(r.out, " Normal termination of Morvane 7.\n"), 1) << r.out;
  EXPECT_NE(r.out.find("Input line: \"beta\""), std::string::npos) << r.out;
}

// The links of the " Test link" lines of a log, in order.
std::vector<std::string> linksrun(const std::string& Out) {
  std::vector<std::string> seen;
  std::istringstream s(Out);
  for (std::string line; std::getline(s, line);)
    if (line.rfind(" Test link ", 0) == 0) seen.push_back(line.substr(11, 4));
  return seen;
}

TEST_F(LinkRun, SecondSuccessorLoopsThroughTheRoute) {
  // Entry 2 goes back to entry 1 after chainx(0) and ends the route after
  // chainx(1), which it passes once the pass count of the test links
  // reaches 6: the loop runs three times and ends normally within its pass
  // limit of 5.
  input("%route 9002 9001/9=6:1,e*5\na\nb\nc\nd\ne\nf\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(linksrun(r.out), (std::vector<std::string>{"9002", "9001", "9002", "9001", "9002", "9001"})) << r.out;
  EXPECT_TRUE(r.out.ends_with(" Normal termination of Morvane 7.\n")) << r.out;
}

TEST_F(LinkRun, PassLimitEndsALoopWhoseLinkNeverLeavesIt) {
  // Entry 2 always passes chainx(0), back into the loop: after its third run
  // the route's pass limit stops the job step as an error (at the end of
  // the link that would start it again), the input copy kept.  With the limit raised by the link itself (rtelim,
  // IOp(15)) the same loop runs five times.
  for (const auto& [route, runs] :
       std::vector<std::pair<std::string, int>>{{"9001:1,e*3", 3}, {"9001/15=5:1,e*2", 5}}) {
    input("%route 9002 " + route + "\na\nb\nc\nd\ne\nf\ng\nh\ni\nj\n");
    Job r = start();
    EXPECT_EQ(r.status, 1) << route << r.out << r.err;
    EXPECT_EQ(count(r.out, " Test link 9001"), runs) << route << r.out;
    EXPECT_NE(r.out.find(" Link 9001 has run " + std::to_string(runs) +
                         " times, the most its route allows in a job step (its loop's pass limit): the job step "
                         "stops.\n Error termination in ML9002"),
              std::string::npos)
        << route << r.out;
    EXPECT_TRUE(fs::exists(copy()));
    EXPECT_TRUE(scratch_files().empty());
    fs::remove(copy());
  }
}

TEST_F(LinkRun, JobStartRefusesALoopWithoutExitOrPassLimit) {
  // Entry 2 leads back to entry 1 whatever it passes: no exit.  Without a
  // pass limit on any entry of a loop, the loop could run for ever.
  for (const auto& [route, why] : std::vector<std::pair<std::string, std::string>>{
           {"9002 9001:1,1*9",
            " The route never reaches its end from route entries 1, 2 (links 9002, 9001): a loop "
            "without exit.\n"},
           {"9002 9001:1,e",
            " The loop through route entries 1, 2 (links 9002, 9001) has no pass limit: none of its "
            "entries may only run a limited number of times.\n"}}) {
    input("%route " + route + "\na\n");
    Job r = start();
    EXPECT_EQ(r.status, 1) << route << r.out << r.err;
    EXPECT_NE(r.out.find(why), std::string::npos) << route << r.out;
    EXPECT_EQ(count(r.out, " Test link "), 0) << route << r.out;
    fs::remove(copy());
  }
}

TEST_F(LinkRun, KjobStopRuleEndsTheRouteAfterTheCountedRuns) {
  input("%route 9002 9001 9002 9001 %kjob=9002,2\na\nb\nc\nd\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(count(r.out, " Test link "), 3) << r.out;
  EXPECT_NE(r.out.find("0******************\n *Kjob Termination*\n *  in Link   9002*\n ******************\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(r.out.ends_with(" Normal termination of Morvane 7.\n")) << r.out;
}

TEST_F(LinkRun, TracesAskedForByIOp1) {
  // 8192: /IOp/ and /Info/ at link start and the hand-over trace; 256: file
  // lengths at every link end; 512: working-memory requests.
  input("%route 9002/1=8960,10=7 9001\nalpha\nbeta\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" Contents of /IOp/:\n          8960            0            0            0            0\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Contents of /Info/:\n        0       1       0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Taking exe name from MORVA_EXEDIR -- " + exe.string() + "/l9001.exe.\n\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("executing " + exe.string() + "/l9001.exe "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" GetSCM:  Allocation for TstDrv:  \nCore=0 Need=-1 MrvSpace=0 MaxMem="), std::string::npos)
      << r.out;
  EXPECT_EQ(count(r.out, " File lengths (MBytes):"), 2) << r.out;
  EXPECT_EQ(count(r.out, " Normal termination of Morvane 7."), 1) << r.out;
}

TEST_F(LinkRun, NegativeMemNxtEndsTheJobNormally) {
  input("%route 9002/7=-1 9001\nalpha\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Test link 9001"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(copy()));
}

TEST_F(LinkRun, SigtermEndsTheLinkCleanly) {
  Job r = stopped("%route 9002/6=30 %sav=0020000\nalpha\n", SIGTERM);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(r.out.ends_with(" Job step ended by signal 15 (Terminated) in link 9002.\n")) << r.out;
  EXPECT_EQ(r.err.find("Received signal"), std::string::npos) << r.err;
  EXPECT_TRUE(segments_of(r.pid).empty());
  EXPECT_TRUE(fs::exists(copy()));
  EXPECT_EQ(scratch_files(), (std::set<std::string>{".rwf"}));
}

// However a link is stopped by a signal it can take, at work or between
// two links, it deletes the job files of keep flag 0, leaves no segment,
// says which signal it was (in the log the front end's line for a link
// killed outright, naming the link; for XFSZ on standard error too) and ends with
// status 1, the input copy kept.
TEST_F(LinkRun, FatalSignalsLeaveNoJobFileAndNoSegment) {
  struct Case {
    const char* what;
    std::string input;
    int sig;
    const char* wrap;  // program sending the signal as it starts, or none
    int link;          // the link the signal ends (its program l<N>.exe)
  };
  const Case cases[] = {
      {"HUP at work", "%route 9002/11=1 9001\na\nb\n", SIGHUP, nullptr, 9002},
      {"INT at work", "%route 9002/11=2 9001\na\nb\n", SIGINT, nullptr, 9002},
      {"QUIT at work", "%route 9002/11=3\na\n", SIGQUIT, nullptr, 9002},
      {"ABRT at work", "%route 9002/11=6\na\n", SIGABRT, nullptr, 9002},
      {"FPE at work", "%route 9002/11=8\na\n", SIGFPE, nullptr, 9002},
      {"TERM at work", "%route 9002/11=15 9001\na\nb\n", SIGTERM, nullptr, 9002},
      {"XFSZ at work", "%route 9002/11=25\na\n", SIGXFSZ, nullptr, 9002},
      {"a write through a null pointer", "%route 9002/12=1\na\n", SIGSEGV, nullptr, 9002},
      {"a stack overflow", "%route 9002/12=2\na\n", SIGSEGV, nullptr, 9002},
      {"HUP in the job start, the files made", "%route 9002 %sig=1\na\n", SIGHUP, nullptr, 9001},
      {"TERM in the job start, the files made", "%route 9002 %sig=15\na\n", SIGTERM, nullptr, 9001},
      {"TERM as the next link starts", "%route 9002 9001\na\nb\n", SIGTERM, "l9002.exe", 9002},
      {"INT as the next link starts", "%route 9002 9001\na\nb\n", SIGINT, "l9001.exe", 9001},
      {"HUP as the next link starts", "%route 9002 9001\na\nb\n", SIGHUP, "l9002.exe", 9002},
      {"XFSZ as the next link starts", "%route 9002 9001\na\nb\n", SIGXFSZ, "l9002.exe", 9002},
      {"TERM as the next link starts after a parallel build", "%route 9003 9002\na\nb\n", SIGTERM, "l9002.exe",
       9002},
      {"TERM as link 1 of the next job step starts", "%route 9002\na\n--Link1--\n%route 9002\nb\n", SIGTERM, "l1.exe",
       9001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(scr);
    fs::remove_all(exe);
    SetUp();
    if (c.wrap) signal_at_start(c.wrap, c.sig);
    input(c.input);
    Job r = start();
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // The documented lines alone: no bare signal number beside them.
    EXPECT_EQ(r.err.find("Received signal"), std::string::npos) << r.err;
    const std::string line = " Job step ended by signal " + std::to_string(c.sig) + " (" + ::strsignal(c.sig) +
                             ") in link " + std::to_string(c.link) + ".\n";
    const std::string limit = " A file of the job reached the file-size limit of the process (ulimit -f).\n";
    EXPECT_TRUE(r.out.ends_with(c.sig == SIGXFSZ ? line + limit : line)) << r.out;
    EXPECT_EQ(r.err.find(line + limit) != std::string::npos, c.sig == SIGXFSZ) << r.err;
    EXPECT_TRUE(scratch_files().empty()) << r.out;
    EXPECT_TRUE(segments_of(r.pid).empty());
    EXPECT_TRUE(fs::exists(copy()));
  }
}

// A link that ends through exit() without its own end (a library inside
// it that gives up) ends the job step as a signal does: the line in the
// log, the job files deleted by their keep flags (the read-write file of
// flag 1 stays), the input copy kept, status 1.
TEST_F(LinkRun, AnExitInsideALinkEndsTheStepAsASignalDoes) {
  const struct {
    std::string input;
    int status;
    std::set<std::string> left;
  } cases[] = {
      {"%route 9002/16=1,17=3 9001\na\nb\n", 3, {}},
      {"%route 9002/16=1,17=0 9001\na\nb\n", 0, {}},
      {"%route 9002/16=1,17=1 9001 %sav=0010000\na\nb\n", 1, {".rwf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    fs::remove_all(scr);
    fs::create_directories(scr);
    input(c.input);
    Job r = start();
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with(" Job step ended with status " + std::to_string(c.status) + " in link 9002.\n"))
        << r.out;
    EXPECT_EQ(r.out.find("Test link 9001"), std::string::npos) << r.out;
    EXPECT_EQ(scratch_files(), c.left) << r.out;
    EXPECT_TRUE(segments_of(r.pid).empty());
    EXPECT_TRUE(fs::exists(copy()));
  }
}

// A signal the job was started with ignored (nohup, say) stays ignored in
// every link: the job runs to its end.
TEST_F(LinkRun, ASignalIgnoredAtTheStartStaysIgnored) {
  input("%route 9002/11=1 9001/11=1\na\nb\n");
  Job r = start("trap '' HUP; exec \"$0\" \"$@\"");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.out.ends_with(" Normal termination of Morvane 7.\n")) << r.out;
  EXPECT_TRUE(scratch_files().empty());
}

// A job file that reaches the file-size limit stops the link with SIGXFSZ:
// the job files go all the same.  The limit (4 or 8 MiB, by the shell's
// block) lies well above the read-write file of a new job (about 1 MB) and
// well below the 32 MB the link writes.
TEST_F(LinkRun, FileSizeLimitLeavesNoJobFile) {
  input("%route 9002/13=4000000\na\n");
  Job r = start("ulimit -f 8192; exec \"$0\" \"$@\"");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find(" Writing 4000000 words."), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("Received signal"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" Job step ended by signal 25 (File size limit exceeded) in link 9002.\n A file of the job "
                       "reached the file-size limit of the process (ulimit -f).\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(scratch_files().empty());
  EXPECT_TRUE(fs::exists(copy()));
}

// A link killed outright (SIGKILL: nothing runs in it any more) still
// leaves no shared segment: it was marked for removal when it was made.
TEST_F(LinkRun, SigkillLeavesNoSegment) {
  Job r = stopped("%route 9002/6=30\nalpha\n", SIGKILL);
  EXPECT_EQ(r.status, 128 + SIGKILL);
  EXPECT_TRUE(segments_of(r.pid).empty());
}

// A log that cannot be written (standard output on a full device) is a
// failed job step, whatever the links did: status 1, a line on standard
// error, the input copy kept, and the job files gone by their keep flags.
TEST_F(LinkRun, UnwritableLogIsAFailure) {
  const struct {
    const char* what;
    const char* input;
  } cases[] = {
      {"a chain that ends normally", "%route 9002 9001\na\nb\n"},
      {"the end of the route at once", "%route 9002/8=998 9001\na\n"},
      {"a further job step", "%route 9002\na\n--Link1--\n%route 9001\nb\n"},
      {"a parallel build's hand-over", "%route 9003 9002\na\nb\n"},
      {"an error end", "%route 9002/5=1\na\n"},
      {"keep flag 2 kept by the failure", "%route 9002 %sav=0020000\na\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(scr)) fs::remove(e.path());
    input(c.input);
    Job r = start("exec \"$0\" \"$@\" >/dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(count(r.err, " Unable to write the log /dev/full: No space left on device.\n"), 1) << r.err;
    EXPECT_TRUE(fs::exists(copy()));
    const bool keep2 = std::string(c.input).find("%sav=0020000") != std::string::npos;
    EXPECT_EQ(scratch_files(), keep2 ? std::set<std::string>{".rwf"} : std::set<std::string>{});
    EXPECT_FALSE(fs::exists(dir / "MVX-Exec.Dat"));
    EXPECT_TRUE(segments_of(r.pid).empty());
  }
}

TEST_F(LinkRun, ParallelBuildHandsOverThroughTheExecDataFile) {
  input("%route 9003/10=3 9002/10=4\nalpha\nbeta\n");
  Job r = start();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("IOp(5..10) = 0 0 0 0 0 4\n Input line: \"beta\""), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / "MVX-Exec.Dat"));
  EXPECT_FALSE(fs::exists(copy()));
}

// With network workers set, a parallel build runs the tuple-space kit from
// its start; the kit's server and workers are gone and its socket directory
// removed before the next link runs, and after an error end (also one that
// a killed worker causes: the link's wait ends with a message).
TEST_F(LinkRun, ParallelBuildRunsTheKitAndLeavesNothingOfIt) {
  const fs::path tmpdir = dir / "tmp";
  fs::create_directories(tmpdir);
  moreenv = {"MORVA_KITWORKERS=2", "MORVA_KITWAIT=30", "TMPDIR=" + tmpdir.string()};
  const struct {
    const char* input;
    int status;
    const char* says;
  } cases[] = {
      {"%route 9003 9002 %nproc=2\nalpha\nbeta\n", 0, " Normal termination"},
      {"%route 9003 9002 %nproc=3\nalpha\nbeta\n", 1,
       " Number of available processors:     2\n Number of requested processors:     3\n"
       " MORVA_KITWORKERS=2 offers 2 workers: set MORVA_KITWORKERS=3 for 3 processes, or ask for 2 (NProc=2).\n"
       " Not enough processors to proceed.\n"},
      {"%route 9003/14=2 9002 %nproc=2\nalpha\nbeta\n", 1,
       "Tuple space: a worker ended abnormally; no tuple \"Results - Status\" can come.\n"},
  };
  // A tuple server or worker left behind would come to this process when
  // the job's process ends: none may.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string me = std::to_string(::getpid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    input(c.input);
    Job r = start();
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(tmpdir));
    EXPECT_FALSE(fs::exists(dir / "MVX-Exec.Dat"));
    EXPECT_EQ(fs::exists(copy()), c.status != 0) << "a failed step keeps its input copy";
    EXPECT_TRUE(segments_of(r.pid).empty());
    EXPECT_EQ(slurp("/proc/" + me + "/task/" + me + "/children"), "");
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(LinkRun, ParallelBuildRefusesAnExistingExecDataFile) {
  input("%route 9003 9002\nalpha\nbeta\n");
  std::ofstream(dir / "MVX-Exec.Dat") << "     someone else's\n";
  Job r = start();
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("MVX-Exec.Dat already exists"), std::string::npos) << r.err;
  EXPECT_EQ(slurp(dir / "MVX-Exec.Dat"), "     someone else's\n");
  EXPECT_EQ(r.out.find("Test link 9002"), std::string::npos);
  EXPECT_TRUE(fs::exists(copy()));
}

TEST_F(LinkRun, MissingExecutableStopsWithTheSearchPath) {
  input("%route 9002 4711\nalpha\n");
  Job r = start();
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("No executable for file l4711.exe.\n\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Search path MORVA_EXEDIR is \"" + exe.string() + "\"\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(copy()));
  EXPECT_TRUE(scratch_files().empty());
}

}  // namespace
