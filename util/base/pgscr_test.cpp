#include "util/base/pgscr.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testing/envset.h"

namespace mrv {
namespace {

// The copy through the kernel gives the words of a plain copy, for ranges
// that start and end inside pages and for none at all.
TEST(PgCopy, CopiesEveryWordOfAnyRange) {
  std::vector<double> from(3 * 4096 + 7);
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = 0.5 + static_cast<double>(i) * 1.25e-3;
  for (auto [first, n] : {std::pair<long, long>{0, 0}, {0, 1}, {3, 511}, {5, 3 * 4096}, {0, 3 * 4096 + 7}}) {
    SCOPED_TRACE(testing::Message() << first << " " << n);
    std::vector<double> to(from.size() + 2, -1.0);
    pgcopy(to.data() + 1, from.data() + first, n);
    EXPECT_EQ(to[0], -1.0);
    for (long i = 0; i < n; ++i) ASSERT_EQ(to[1 + i], from[first + i]) << i;
    EXPECT_EQ(to[1 + n], -1.0);
  }
}

// What a forked process wrote into shared memory, which this process never
// touched, reaches private pages asked for as huge pages (the rows of the
// SCF's integrals kept apart in its processes).
TEST(PgCopy, ReadsSharedPagesAnotherProcessWrote) {
  constexpr long N = 3 << 18;  // 6 MB: whole huge pages in it
  const std::size_t bytes = N * sizeof(double);
  void* s = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(s, MAP_FAILED);
  ASSERT_NE(p, MAP_FAILED);
  auto* shared = static_cast<double*>(s);
  auto* mine = static_cast<double*>(p);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (long i = 0; i < N; ++i) shared[i] = static_cast<double>(i % 1009) - 3.5;
    ::_exit(0);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  pgfill(mine, N, true);
  EXPECT_EQ(mine[N - 1], 0.0);
  pgcopy(mine, shared, N);
  for (long i = 0; i < N; ++i) ASSERT_EQ(mine[i], static_cast<double>(i % 1009) - 3.5) << i;
  ::munmap(s, bytes);
  ::munmap(p, bytes);
}

// Pages of the range [P, P + Len) that are in memory (mincore).
long resident(const void* P, std::size_t Len) {
  const std::size_t pg = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((Len + pg - 1) / pg);
  if (::mincore(const_cast<void*>(P), Len, in.data()) != 0) return -1;
  long n = 0;
  for (unsigned char c : in) n += c & 1;
  return n;
}

// The words of the range read as zeros, those beside it are kept, and its
// whole pages are given back, in private and in shared memory, for ranges
// that start and end inside pages, within one page, and empty.  A word
// written afterwards takes one base page, not a huge one, though the
// mapping had asked for huge pages.
TEST(PgZero, GivesBackTheWholePagesAndClearsTheEnds) {
  const long pw = ::sysconf(_SC_PAGESIZE) / static_cast<long>(sizeof(double));
  constexpr long N = 3 << 18;  // 6 MB: whole huge pages in it
  const std::size_t bytes = N * sizeof(double);
  for (int flags : {MAP_PRIVATE | MAP_ANONYMOUS, MAP_SHARED | MAP_ANONYMOUS}) {
    for (auto [first, n] : {std::pair<long, long>{0, N}, {3, N - 5}, {pw + 1, 7}, {5, 0}, {pw - 2, 2 * pw + 9}}) {
      SCOPED_TRACE(testing::Message() << (flags & MAP_SHARED ? "shared " : "private ") << first << " " << n);
      void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
      ASSERT_NE(m, MAP_FAILED);
      ::madvise(m, bytes, MADV_HUGEPAGE);
      auto* x = static_cast<double*>(m);
      for (long i = 0; i < N; ++i) x[i] = 1.0 + static_cast<double>(i % 977);
      pgzero(x + first, n);
      for (long i = 0; i < N; ++i)
        ASSERT_EQ(x[i], i >= first && i < first + n ? 0.0 : 1.0 + static_cast<double>(i % 977)) << i;
      // The pages wholly inside the range are not in memory until written
      // (reading them above mapped the system's page of zeros, or pages of
      // their own where the system maps none, which mincore counts for
      // private memory: given back again to look).
      const long w0 = (first + pw - 1) / pw, w1 = (first + n) / pw;
      if (w1 - w0 > 2) {
        pgzero(x + w0 * pw, (w1 - w0) * pw);
        EXPECT_EQ(resident(x + w0 * pw, (w1 - w0) * pw * sizeof(double)), 0);
        const long mid = (w0 + w1) / 2 * pw;
        x[mid + 3] = 2.5;
        EXPECT_EQ(resident(x + w0 * pw, (w1 - w0) * pw * sizeof(double)), 1);
        EXPECT_EQ(x[mid + 2], 0.0);
      }
      ::munmap(m, bytes);
    }
  }
}

// The process's resident memory in KB (VmRSS of /proc/self/status), -1
// where unknown.
long rsskb() {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// What the probe says of the system agrees with the process's resident
// memory (read apart from the probe's own counts) after reads of a fresh
// mapping like the probe's: no growth where the page of zeros is mapped,
// a page of its own for each page read where it is not.
TEST(PgZProbe, AgreesWithTheResidentMemory) {
  const int kind = pgzprobe();
  if (kind < 0) GTEST_SKIP() << "the probe cannot tell what a read of an untouched page maps here";
  const long pg = ::sysconf(_SC_PAGESIZE);
  constexpr std::size_t Len = 8u << 20;
  const long n = static_cast<long>(Len) / pg;
  void* m = ::mmap(nullptr, Len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  ::madvise(m, Len, MADV_HUGEPAGE);
  const long r0 = rsskb();
  const auto* c = static_cast<const volatile char*>(m);
  int sum = 0;
  for (std::size_t b = 0; b < Len; b += static_cast<std::size_t>(pg)) sum += c[b];
  const long r1 = rsskb();
  ::munmap(m, Len);
  EXPECT_EQ(sum, 0);
  if (r0 < 0 || r1 < 0) GTEST_SKIP() << "/proc/self/status gives no resident memory here";
  const long grown = (r1 - r0) * 1024 / pg;  // pages
  if (kind == 1) EXPECT_LT(grown, n / 8) << "the probe found the page of zeros";
  else EXPECT_GE(grown, n / 2) << "the probe found pages of their own";
}

// MORVA_ZEROPAGE 1 or 0 takes the road of the one kind of system or the
// other, whatever the probe finds; unset or any other value, the probe's.
TEST(PgZPage, TheSwitchOrTheProbe) {
  const bool probe = pgzprobe() == 1;
  const struct {
    const char* value;
    bool zeroed;
  } cases[] = {{"1", true}, {"0", false}, {nullptr, probe}, {"", probe}, {"2", probe}, {"yes", probe}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    const EnvSet set("MORVA_ZEROPAGE", c.value);
    EXPECT_EQ(pgzpage(), c.zeroed);
  }
}

}  // namespace
}  // namespace mrv
