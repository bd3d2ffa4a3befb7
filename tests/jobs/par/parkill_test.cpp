// A whole job whose forked Fock-build child is killed from outside while
// the SCF cycles run, by a signal it does not catch or by one the link's
// handler takes.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <cstring>

#include <set>
#include <sstream>
#include <string>

#include "jobrun.h"

namespace mrvjob {
namespace {

class ParKill : public JobDir {};

// The processes started by Pid.
std::set<pid_t> kidsof(pid_t Pid) {
  std::set<pid_t> s;
  const std::string p = std::to_string(Pid);
  std::istringstream is(slurp("/proc/" + p + "/task/" + p + "/children"));
  for (pid_t k; is >> k;) s.insert(k);
  return s;
}

// Methanol/6-31G* on two processes: the test watches the link (the front
// end's child, which every link of the step replaces in place) and sends
// the signal of the case to the first forked child of link 502 it finds
// running, then to any later one until the job ends.  The job ends with
// the failed part's line, a line that says how its process ended (the
// signal's name: a child dies by the signals the link's handler takes,
// which before ended it with a status that said nothing), and exit 1,
// without "SCF Done", and leaves no process, job file or shared segment.
TEST_F(ParKill, AChildKilledDuringACycleEndsTheJob) {
  for (const int sig : {SIGKILL, SIGTERM, SIGSEGV}) {
    SCOPED_TRACE(sig);
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    input("parkill.com");
    mrv::testrun::Proc fe = start({Morvane, "parkill"});
    pid_t link = 0;
    std::set<pid_t> seen;
    int kills = 0;
    while (!ended(fe.pid())) {
      if (link == 0) link = childof(fe.pid());
      if (link > 0) {
        for (pid_t k : kidsof(link)) {
          if (seen.count(k) || ended(k)) continue;
          const std::string exe = slurp("/proc/" + std::to_string(k) + "/cmdline");
          if (exe.find("l502.exe") == std::string::npos) continue;
          seen.insert(k);
          if (::kill(k, sig) == 0) ++kills;
        }
      }
      ::usleep(500);
    }
    const Result r = fe.wait(300);
    EXPECT_GT(kills, 0) << "no child of the Fock build was found running";
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string log = slurp(work / "parkill.log");
    EXPECT_EQ(count(log, " Process number   1 did not complete successfully.\n"), 1) << log;
    EXPECT_EQ(count(log, " Process number   1 ended by signal " + std::to_string(sig) + " (" + ::strsignal(sig) +
                             ").\n"),
              1)
        << log;
    EXPECT_EQ(count(log, " SCF Done:"), 0);
    EXPECT_EQ(count(log, "Normal termination"), 0);
    EXPECT_TRUE(link > 0 && ended(link));
    for (pid_t k : seen) EXPECT_TRUE(ended(k)) << k;
    EXPECT_TRUE(leftsegments().empty());
    EXPECT_EQ(listing(), (std::set<std::string>{"parkill.com", "parkill.log"}));
  }
}

// The front end killed outright while link 502 runs its parallel step: the
// link learns of it (TERM, the parent-death signal), kills its workers at
// once and deletes the job files; once the link and its workers have ended
// nothing of the job is left, and the log is free for the next job.
TEST_F(ParKill, AFrontEndKilledDuringAParallelStepStopsItsWorkers) {
  input("parkill.com");
  mrv::testrun::Proc fe = start({Morvane, "parkill"});
  pid_t link = 0;
  std::set<pid_t> kids;
  while (!ended(fe.pid()) && kids.empty()) {
    if (link == 0) link = childof(fe.pid());
    if (link > 0)
      for (pid_t k : kidsof(link))
        if (slurp("/proc/" + std::to_string(k) + "/cmdline").find("l502.exe") != std::string::npos) kids.insert(k);
    ::usleep(500);
  }
  ASSERT_FALSE(kids.empty()) << "no worker of link 502 was found running";
  ::kill(fe.pid(), SIGKILL);
  fe.wait(300);
  EXPECT_TRUE(until([&] { return ended(link); })) << "the link outlived its killed front end";
  for (pid_t k : kids) EXPECT_TRUE(until([&] { return ended(k); })) << k;
  const std::string log = slurp(work / "parkill.log");
  EXPECT_EQ(count(log, " Job step ended by signal 15 (Terminated) in link 502.\n"), 1) << log;
  EXPECT_EQ(count(log, "Normal termination"), 0);
  EXPECT_TRUE(leftsegments().empty());
  EXPECT_EQ(listing(), (std::set<std::string>{"parkill.com", "parkill.log"}));
  const int fd = ::open((work / "parkill.log").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the log is still held";
  ::close(fd);
}

}  // namespace
}  // namespace mrvjob
