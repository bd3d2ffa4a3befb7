#include "util/base/prpool.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "util/base/errend.h"

namespace mrv {
namespace {

// Gone: no process of that id (the pool has killed and reaped it).
bool gone(double Pid) { return ::kill(static_cast<pid_t>(Pid), 0) != 0 && errno == ESRCH; }

// Units taken from the shared counter are built once each, by whichever
// process frees up; the same children serve every run, and nothing is left
// of them when the pool goes.
TEST(PrPool, ProcessesLiveAcrossRunsAndShareTheUnits) {
  constexpr int NU = 200;
  std::vector<double> pids;
  for (int np : {1, 3, 5}) {
    SCOPED_TRACE(np);
    {
      PrPool p(np, 1000, [](PrPool& P, int Job, int Me) {
        real8* w = P.mem();
        w[Me] = Job;
        if (Job == 1) w[10 + Me] = ::getpid();
        for (long k = P.take(); k < NU; k = P.take()) {
          w[100 + k] += 1.0;
          w[500 + k] = Me;
        }
      });
      ASSERT_EQ(p.nproc(), np);
      for (int job : {1, 2}) {
        for (int k = 0; k < 1000; ++k) p.mem()[k] = k < 10 ? -1.0 : p.mem()[k];
        p.run(job);
        for (int q = 0; q < np; ++q) EXPECT_EQ(p.mem()[q], job) << q;
        for (int k = 0; k < NU; ++k) EXPECT_EQ(p.mem()[100 + k], job) << k;  // once a run
      }
      pids.assign(p.mem() + 11, p.mem() + 10 + np);
      for (double id : pids) EXPECT_FALSE(gone(id));
    }
    for (double id : pids) EXPECT_TRUE(gone(id));
  }
}

// A child that takes an error end, or dies, ends the run with the line of
// its number; the other children are killed, the pool is left empty.
TEST(PrPool, AFailedChildEndsTheRun) {
  for (int how : {0, 1}) {
    SCOPED_TRACE(how == 0 ? "error end" : "killed");
    std::vector<double> pids;
    PrPool p(4, 100, [how](PrPool& P, int Job, int Me) {
      P.mem()[Me] = ::getpid();
      if (Job == 2 && Me == 2) {
        if (how == 0) mrverr("part failed");
        ::raise(SIGKILL);
      }
    });
    p.run(1);
    pids.assign(p.mem() + 1, p.mem() + 4);
    const std::string out = errcapt([&] { p.run(2); });
    EXPECT_NE(out.find(" Process number  2 did not complete successfully."), std::string::npos) << out;
    EXPECT_EQ(p.nproc(), 1);
    for (double id : pids) EXPECT_TRUE(gone(id));
  }
}

}  // namespace
}  // namespace mrv
