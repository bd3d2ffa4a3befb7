#include "util/print/tstamp.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// The wall time runs from the process's own start: a process that has
// spent 0.1 s of CPU has been running at least as long, and a child
// started after that has been running for less.  The job step's timing
// prints it beside the CPU time.
TEST(Tstamp, WallTimeRunsFromTheProcessStart) {
  volatile double x = 0.0;
  const double t0 = owncpu();
  while (owncpu() - t0 < 0.1) x = x + 1.0;
  const double w = walltm();
  EXPECT_GE(w, owncpu() - 0.01);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(walltm() < w ? 0 : 1);
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  prttim(f, cputim(0));
  std::rewind(f);
  char line[2][128] = {};
  ASSERT_NE(std::fgets(line[0], sizeof line[0], f), nullptr);
  ASSERT_NE(std::fgets(line[1], sizeof line[1], f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(line[0], " Job cpu time:   0 days  0 hours  0 minutes  0.0 seconds.\n");
  EXPECT_EQ(std::string(line[1]).substr(0, 43), " Elapsed time:   0 days  0 hours  0 minutes");
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// The peak memory counts the workers waited for: a child that touches
// 200 MB and ends raises the job's figure to at least that, though this
// process never held it; the line of the CPU time carries it, with the
// working memory given.
TEST(Tstamp, PeakMemoryCountsTheWorkersAndSharesTheCpuLine) {
  const long before = peakmb();
  EXPECT_GT(before, 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const size_t n = 200u << 20;
    char* p = static_cast<char*>(std::malloc(n));
    if (p == nullptr) _exit(1);
    for (size_t i = 0; i < n; i += 4096) p[i] = 1;
    _exit(p[n / 2] == 1 ? 0 : 1);
  }
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  const long peak = peakmb();
  EXPECT_GE(peak, 200);

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  prttim(f, cputim(0), 6025L * 131072);
  std::rewind(f);
  char line[2][160] = {};
  ASSERT_NE(std::fgets(line[0], sizeof line[0], f), nullptr);
  ASSERT_NE(std::fgets(line[1], sizeof line[1], f), nullptr);
  std::fclose(f);
  char want[160];
  std::snprintf(want, sizeof want,
                " Job cpu time:   0 days  0 hours  0 minutes  0.0 seconds.  Peak memory: %6ld MB (working memory   6025 MB).\n",
                peak);
  EXPECT_STREQ(line[0], want);
  EXPECT_EQ(std::string(line[1]).substr(0, 14), " Elapsed time:");
}

}  // namespace
}  // namespace mrv
