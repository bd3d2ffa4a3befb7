// A whole job whose forked Fock-build child is killed from outside while
// the SCF cycles run.
#include <signal.h>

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
// end's child, which every link of the step replaces in place) and
// SIGKILLs the first forked child of link 502 it finds running, then any
// later one until the job ends.  The job ends with the failed part's line
// and exit 1, without "SCF Done", and leaves no process and no shared
// segment.
TEST_F(ParKill, AChildKilledDuringACycleEndsTheJob) {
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
        if (::kill(k, SIGKILL) == 0) ++kills;
      }
    }
    ::usleep(500);
  }
  const Result r = fe.wait(300);
  EXPECT_GT(kills, 0) << "no child of the Fock build was found running";
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string log = slurp(work / "parkill.log");
  EXPECT_EQ(count(log, " Process number   1 did not complete successfully.\n"), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:"), 0);
  EXPECT_EQ(count(log, "Normal termination"), 0);
  EXPECT_TRUE(link > 0 && ended(link));
  for (pid_t k : seen) EXPECT_TRUE(ended(k)) << k;
  EXPECT_TRUE(leftsegments().empty());
}

}  // namespace
}  // namespace mrvjob
