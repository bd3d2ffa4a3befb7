#include "util/print/tstamp.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace mrv {
namespace {

double owncpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The CPU time of a job step counts its workers: a child that spends 0.3 s
// of CPU and is waited for adds at least that much.
TEST(Tstamp, CpuTimeCountsTheChildrenWaitedFor) {
  const double before = cputim(0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    volatile double x = 0.0;
    const double t0 = owncpu();
    while (owncpu() - t0 < 0.3) x = x + 1.0;
    _exit(0);
  }
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  EXPECT_GE(cputim(0) - before, 0.29);
}

}  // namespace
}  // namespace mrv
