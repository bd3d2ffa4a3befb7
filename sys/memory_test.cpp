#include "sys/memory.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "sys/stop.h"

namespace mrv {
namespace {

bool segment_exists(int id) {
  struct shmid_ds ds;
  return shmctl(id, IPC_STAT, &ds) == 0;
}

class Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_records();
    setnproc(1);
    unsetenv("MORVA_MEMKEY");
  }
  void TearDown() override {
    gfree();
    setnproc(1);
    unsetenv("MORVA_NPROC");
    unsetenv("MORVA_MEMKEY");
  }
};

TEST_F(Memory, HeapWhenNprocUnsetZeroOrOne) {
  for (int v : {-1, 0, 1}) {
    if (v >= 0)
      setnproc(v);
    else
      setenv("MORVA_NPROC", "4", 1);  // the environment is the job start's, not read here
    real8* x = galloc(100, 8);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(memsegid(), -1);
    EXPECT_EQ(memwords(), 102);
    x[101] = 1.0;  // the whole block is usable
    gfree();
    EXPECT_EQ(membase(), nullptr);
  }
}

// A block the process cannot map (an address-space limit, ulimit -v) ends
// the link with how much was asked, how much the process can have and a
// size to ask for instead, once: no "malloc failed." after it.  In a
// forked child, whose limit leaves the test process alone.
TEST(GAlloc, ABlockBeyondTheAddressSpaceLimitSaysHowToAskForLess) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
#endif
  char out[] = "/tmp/mrvmemXXXXXX";
  const int fd = ::mkstemp(out);
  ASSERT_GE(fd, 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    // The address space now, read from the process, and 512 MB more.
    long vm = 0;
    std::ifstream st("/proc/self/status");
    for (std::string l; std::getline(st, l);)
      if (l.rfind("VmSize:", 0) == 0) vm = std::atol(l.c_str() + 7);
    struct rlimit lim {};
    lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(vm + 512 * 1024) * 1024;
    if (vm <= 0 || ::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(2);
    try {
      galloc(1L << 30, 8, 0, false);
    } catch (const ErrorEnd&) {
      std::fflush(nullptr);
      ::_exit(7);
    }
    ::_exit(3);
  }
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  ::close(fd);
  std::ifstream f(out);
  std::stringstream text;
  text << f.rdbuf();
  std::remove(out);
  ASSERT_TRUE(WIFEXITED(ws));
  EXPECT_EQ(WEXITSTATUS(ws), 7) << text.str();
  const std::string t = text.str();
  EXPECT_NE(t.find(" The working memory of 1073741826 words (8193 MB) could not be obtained: Cannot allocate "
                   "memory.  This process can map about "),
            std::string::npos)
      << t;
  EXPECT_NE(
      t.find(" MB in all, which the program and its libraries count too.  Ask for less with Memory= in the route (or "
             "MORVA_MEMORY): Memory="),
      std::string::npos)
      << t;
  // What the process can map lies under the 512 MB left it, and half of
  // what is left beside the heap's room (and the linear-algebra library's
  // buffer, in a program that has the library) is proposed.
  const std::size_t at = t.find("can map about ");
  const long can = at == std::string::npos ? 0 : std::atol(t.c_str() + at + 14);
  EXPECT_GT(can, 256);
  EXPECT_LE(can, 512);
  // The limit as set, all of it, beside what is left of it: the program
  // and its libraries take the difference.
  const std::size_t lim = t.find(" MB more: its address-space limit (ulimit -v ");
  ASSERT_NE(lim, std::string::npos) << t;
  const long kb = std::atol(t.c_str() + lim + 45);
  const std::size_t all = t.find(") is ", lim);
  ASSERT_NE(all, std::string::npos) << t;
  EXPECT_EQ(std::atol(t.c_str() + all + 5), kb / 1024) << t;
  EXPECT_GT(kb / 1024, can + 1) << t;
  const std::size_t mem = t.find("(or MORVA_MEMORY): Memory=");
  const long ask = mem == std::string::npos ? 0 : std::atol(t.c_str() + mem + 26);
  EXPECT_TRUE(ask == (can - 64) / 2 || ask == (can - 192) / 2) << t;
  EXPECT_NE(t.find("Memory=" + std::to_string(ask) + "MB, for one.\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("malloc failed."), std::string::npos) << t;
  // Once on standard output and once on standard error (one file here).
  EXPECT_EQ(t.find("The working memory", t.find("The working memory", t.find("The working memory") + 1) + 1),
            std::string::npos)
      << t;
}

// A program without parallel steps keeps heap memory on several processes.
TEST_F(Memory, OwnMemoryIsHeapWhateverTheProcessCount) {
  setnproc(4);
  real8* x = galloc(100, 8, 0, false);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(memsegid(), -1);
  EXPECT_EQ(memwords(), 102);
  x[101] = 1.0;
  gfree();
  EXPECT_EQ(membase(), nullptr);
}

// One process's block is a mapping of its own that starts 16 bytes past a
// 2 MB boundary (whole huge pages from its first word; the offset from a
// page the arrays carved from it always had), usable to its last word,
// reads as zeros, and is gone when released or replaced.
TEST_F(Memory, HeapBlockStartsPastA2MBBoundaryAndIsUnmappedWhenFreed) {
  const long page = sysconf(_SC_PAGESIZE);
  auto mapped = [&](const void* p) {
    unsigned char v = 0;
    void* a = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) / page * page);
    return mincore(a, 1, &v) == 0;
  };
  for (long n : {100L, 3L << 20}) {
    real8* x = galloc(n, 8);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(x) % (2u << 20), 16u) << n;
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[n + 1], 0.0);
    x[0] = 1.0;
    x[n + 1] = 2.0;  // the last word
    const real8* last = x + n + 1;
    EXPECT_TRUE(mapped(last));
    real8* y = galloc(n, 8);  // a new block replaces the old
    EXPECT_EQ(y[0], 0.0);
    gfree();
    EXPECT_FALSE(mapped(y)) << n;
    EXPECT_FALSE(mapped(y + n + 1)) << n;
    gfree();  // twice is harmless
  }
}

TEST_F(Memory, SharedSegmentIsMarkedForRemovalAtOnceAndSharedWithForkedChildren) {
  setnproc(2);
  real8* x = galloc(1000, 8);
  int id = memsegid();
  ASSERT_GE(id, 0);
  EXPECT_EQ(std::getenv("MORVA_MEMKEY"), nullptr);  // the process environment is untouched
  struct shmid_ds ds;
  ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.mode & 0777, 0600);
  // Already marked for removal: the system frees it with its last process,
  // however that process ends.
  EXPECT_NE(ds.shm_perm.mode & SHM_DEST, 0);
  EXPECT_GE(ds.shm_segsz, 1002u * 8);
  x[0] = 3.0;
  // A forked child shares the memory.
  pid_t pid = fork();
  if (pid == 0) {
    x[1] = 7.0;
    _exit(0);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_EQ(x[1], 7.0);
  gfree();
  EXPECT_FALSE(segment_exists(id));
}

// A process killed between making its segment and marking it leaves the
// segment behind; its parent removes it before reaping the process, and
// nothing else: not a segment still attached, not one made before the given
// time, not one of another process.
TEST(Dropsegs, RemovesOnlyTheEndedProcessesUnmarkedUnattachedSegments) {
  const long since = static_cast<long>(::time(nullptr));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int ids[2] = {shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600), shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600)};
    if (write(fds[1], ids, sizeof ids) != sizeof ids) _exit(2);
    raise(SIGKILL);
  }
  close(fds[1]);
  int ids[2] = {-1, -1};
  ASSERT_EQ(read(fds[0], ids, sizeof ids), static_cast<ssize_t>(sizeof ids));
  close(fds[0]);
  const int orphan = ids[0], held = ids[1];
  ASSERT_GE(orphan, 0);
  ASSERT_GE(held, 0);
  void* p = shmat(held, nullptr, 0);  // still in use by this process
  ASSERT_NE(p, reinterpret_cast<void*>(-1));
  const int mine = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  ASSERT_GE(mine, 0);
  siginfo_t si{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &si, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(dropsegs(pid, since + 3600), 0) << "made before the time given";
  EXPECT_TRUE(segment_exists(orphan));
  EXPECT_EQ(dropsegs(pid, since), 1);
  EXPECT_FALSE(segment_exists(orphan));
  EXPECT_TRUE(segment_exists(held));
  EXPECT_TRUE(segment_exists(mine));
  waitpid(pid, nullptr, 0);
  shmdt(p);
  shmctl(held, IPC_RMID, nullptr);
  shmctl(mine, IPC_RMID, nullptr);
}

// A segment that this process did not make, though it is this user's and
// large enough, is never attached, written or removed.
TEST_F(Memory, MemkeyOfAnotherSegmentOfTheUserIsLeftUntouched) {
  const std::size_t bytes = 4096 * 8;
  int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  ASSERT_GE(id, 0);
  void* theirs = shmat(id, nullptr, 0);
  ASSERT_NE(theirs, reinterpret_cast<void*>(-1));
  std::memset(theirs, 0x5a, bytes);
  setnproc(2);
  setenv("MORVA_MEMKEY", std::to_string(id).c_str(), 1);
  real8* x = galloc(1000, 8);
  EXPECT_NE(memsegid(), id);
  for (long i = 0; i < memwords(); ++i) x[i] = -1.0;  // the link uses its memory
  gfree();
  EXPECT_TRUE(segment_exists(id));
  std::string want(bytes, '\x5a');
  EXPECT_EQ(std::memcmp(theirs, want.data(), bytes), 0);
  shmdt(theirs);
  shmctl(id, IPC_RMID, nullptr);
}

TEST_F(Memory, MemkeyTooSmallOrGoneGivesNewSegment) {
  int small = shmget(IPC_PRIVATE, 64, IPC_CREAT | 0600);
  ASSERT_GE(small, 0);
  setnproc(4);
  setenv("MORVA_MEMKEY", std::to_string(small).c_str(), 1);
  galloc(1000, 8);
  int id = memsegid();
  EXPECT_NE(id, small);
  EXPECT_GE(id, 0);
  gfree();
  EXPECT_TRUE(segment_exists(small));  // not ours to remove: it was never attached
  shmctl(small, IPC_RMID, nullptr);

  int gone = shmget(IPC_PRIVATE, 64 * 1024, IPC_CREAT | 0600);
  shmctl(gone, IPC_RMID, nullptr);
  setenv("MORVA_MEMKEY", std::to_string(gone).c_str(), 1);
  galloc(1000, 8);
  EXPECT_NE(memsegid(), gone);
  EXPECT_GE(memsegid(), 0);
  int fresh = memsegid();
  gfree();
  EXPECT_FALSE(segment_exists(fresh));
}

TEST_F(Memory, MemkeyOfAnotherUserIsNotAttached) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a segment of another user";
  int id = shmget(IPC_PRIVATE, 64 * 1024, IPC_CREAT | 0666);
  ASSERT_GE(id, 0);
  struct shmid_ds ds;
  ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
  ds.shm_perm.uid = 65534;
  ASSERT_EQ(shmctl(id, IPC_SET, &ds), 0);
  setnproc(2);
  setenv("MORVA_MEMKEY", std::to_string(id).c_str(), 1);
  galloc(1000, 8);
  EXPECT_NE(memsegid(), id);
  gfree();
  EXPECT_TRUE(segment_exists(id));
  shmctl(id, IPC_RMID, nullptr);
}

struct ScmCase {
  const char* what;
  long need;
  long core;  // word offset of Core from the start of the memory
  int flag;
  int kjmem;
  int iop2;
  long got;
};

TEST_F(Memory, GetSCMTable) {
  const ScmCase cases[] = {
      {"-1 all from Core", -1, 100, 0, 0, 0, 900},
      {"-1 at the end", -1, 1000, 0, 0, 0, 0},
      {"-2 MaxMem", -2, 0, 0, 0, 0, 1000},
      {"-2 capped by what the block holds from Core", -2, 100, 0, 0, 0, 900},
      {"-3 the job's request", -3, 0, 0, 500, 0, 500},
      {"-3 without a request", -3, 0, 0, 0, 0, 1000},
      {"-3 request beyond the block", -3, 0, 0, 5000, 0, 1000},
      {"-3 request beyond what is left", -3, 800, 0, 500, 0, 200},
      {"n available", 900, 100, 0, 0, 0, 900},
      {"n = Avail + 1 with Flag", 901, 100, 1, 0, 0, 900},
      {"IOp(2) caps", -1, 0, 0, 0, 400, 400},
      {"IOp(2) above MaxMem leaves MaxMem", -1, 0, 0, 0, 5000, 1000},
      {"negative IOp(2) is no cap", -1, 0, 0, 0, -5, 1000},
  };
  real8* x = galloc(1000, 8);
  MaxMem.MaxMem = 1000;
  for (const auto& c : cases) {
    Kjob.KjMem = c.kjmem;
    IOp(2) = c.iop2;
    long got = -99;
    GetSCM(c.need, x + c.core, got, "Test", c.flag);
    EXPECT_EQ(got, c.got) << c.what;
  }
}

// Whatever is asked (all of MaxMem, the job's request, all that is left, n
// words that may be cut), from wherever in the block, with MaxMem or the
// job's request larger than the block held: what is granted from Core ends
// within the block, so a link that uses all it was given writes no word
// past it.
TEST_F(Memory, NoGrantReachesPastTheBlock) {
  const long words = 1000;
  real8* x = galloc(words, 8);
  int checked = 0;
  for (long maxmem : {500L, 1000L, 5000L})
    for (int kjmem : {0, 300, 1000, 5000})
      for (long core : {0L, 1L, 400L, 999L, 1000L})
        for (long need : {-3L, -2L, -1L, 0L, 200L, 1000L, 5000L}) {
          const long usable = maxmem < words ? maxmem : words;
          if (core > usable) continue;  // Core outside the usable memory: refused (below)
          MaxMem.MaxMem = static_cast<int4>(maxmem);
          Kjob.KjMem = kjmem;
          long got = -99;
          GetSCM(need, x + core, got, "Test", 1);
          EXPECT_GE(got, 0);
          EXPECT_LE(core + got, usable) << "Need=" << need << " Core=" << core << " MaxMem=" << maxmem
                                        << " KjMem=" << kjmem;
          ++checked;
        }
  EXPECT_GT(checked, 300);
}

// The trace of a request prints word offsets from the start of the block
// (and MrvSpace=0, the start itself), so the log of a job is the same
// wherever its memory lies.
TEST_F(Memory, TheTraceIsTheSameWhereverTheBlockLies) {
  MaxMem.MaxMem = 20000;
  IOp(1) = 512;
  std::string out[2];
  const real8* at[2];
  void* spacer = MAP_FAILED;  // held, so that the second block cannot take the place of the first
  const auto spacerlen = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (int k = 0; k < 2; ++k) {
    if (k == 1) {
      gfree();
      const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
      void* was = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at[0]) / page * page);
      spacer = mmap(was, spacerlen, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
      ASSERT_NE(spacer, MAP_FAILED);
    }
    real8* x = galloc(20000 + 1000 * k, 8);
    at[k] = x;
    testing::internal::CaptureStdout();
    long got = 0;
    GetSCM(-1, x + 17, got, "Trace", 0);
    out[k] = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, 20000 - 17);
  }
  munmap(spacer, spacerlen);
  EXPECT_NE(at[0], at[1]);
  EXPECT_EQ(out[0], " GetSCM:  Allocation for Trace:  \nCore=17 Need=-1 MrvSpace=0 MaxMem=20000.\n");
  EXPECT_EQ(out[1], out[0]);
}

TEST_F(Memory, GetSCMFailuresPrintAndEndTheLink) {
  real8* x = galloc(1000, 8);
  MaxMem.MaxMem = 1000;
  long got = 0;
  testing::internal::CaptureStdout();
  EXPECT_THROW(GetSCM(901, x + 100, got, "RXIRC1", 0), ErrorEnd);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "GetSCM:  Allocation for RXIRC1 failed:\n"
            "Core=100 Need=901 MrvSpace=0 MaxMem=1000 Avail=900.\n");

  testing::internal::CaptureStdout();
  EXPECT_THROW(GetSCM(10, x + 1001, got, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0), ErrorEnd);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            " GetSCM:  Allocation for ABCDEFGHIJKLMNOPQRSTUVWXYZ01234:  \n"
            "Bogus memory allocation request, Core=1001, MrvSpace=0, MaxMem=1000.\n");

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(GetSCM(-4, x, got, "Test", 0), ErrorEnd);
  out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(" GetSCM:  Allocation for Test:  \nBogus Need argument to GetSCM.\n"), std::string::npos);
  EXPECT_NE(err.find("Bogus Need argument to GetSCM."), std::string::npos);

  IOp(1) = 512;
  testing::internal::CaptureStdout();
  GetSCM(10, x + 5, got, "Trace", 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, " GetSCM:  Allocation for Trace:  \nCore=5 Need=10 MrvSpace=0 MaxMem=1000.\n");
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

std::string vmflags(const void* A);
bool thpoff();

// After heapkeep a block of a few MB comes from the heap and, freed, stays
// with the process (the next block of its size faults in no fresh pages);
// a block past 32 MB is still a mapping of its own, given back when freed.
// The heap reaches well past its top, and that stretch is marked for huge
// pages.  In a forked child, so that the test process's heap keeps its
// settings.
TEST(HeapKeep, FreedBlocksStayWithTheProcess) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's allocator replaces the C library's heap";
#endif
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    heapkeep();
    int bad = 0;
    const struct mallinfo2 m0 = ::mallinfo2();
    if (m0.keepcost < (12u << 20)) bad |= 16;  // the top grown ahead
    if (!thpoff() && vmflags(static_cast<char*>(::sbrk(0)) - 1).find(" hg ") == std::string::npos) bad |= 32;
    void* a = std::malloc(8 << 20);
    std::memset(a, 1, 8 << 20);
    if (::mallinfo2().hblkhd != m0.hblkhd) bad |= 1;  // not a mapping
    std::free(a);
    if (::mallinfo2().keepcost < (8u << 20)) bad |= 2;  // the freed top kept
    void* b = std::malloc(64 << 20);
    if (::mallinfo2().hblkhd < m0.hblkhd + (64u << 20)) bad |= 4;  // a mapping
    std::free(b);
    if (::mallinfo2().hblkhd != m0.hblkhd) bad |= 8;  // given back
    ::_exit(bad);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
}

// Static data of a few MB, as a link's records are.
char Statics[8 << 20];

// The flags of the mapping that holds address A, from /proc/self/smaps
// (empty when none holds it).
std::string vmflags(const void* A) {
  const auto a = reinterpret_cast<std::uintptr_t>(A);
  std::ifstream f("/proc/self/smaps");
  bool in = false;
  for (std::string line; std::getline(f, line);) {
    std::uintptr_t lo = 0, hi = 0;
    char dash = 0;
    std::istringstream l(line);
    if (l >> std::hex >> lo >> dash >> hi && dash == '-') {
      in = lo <= a && a < hi;
    } else if (in && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return "";
}

// Whether the system offers no huge pages.
bool thpoff() {
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string mode;
  std::getline(thp, mode);
  return mode.empty() || mode.find("[never]") != std::string::npos;
}

// The static data asked for huge pages where the system offers them: the
// flag sits on the mapping that holds it.
TEST(StatHuge, TheStaticDataAskForHugePages) {
  if (thpoff()) GTEST_SKIP() << "no huge pages on this system";
  stathuge();
  const std::string flags = vmflags(Statics + sizeof Statics / 2);
  ASSERT_FALSE(flags.empty());
  EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
}

// The default working memory: a quarter of the physical memory, no more than
// what is available, never below the least working memory nor above the
// largest size a link hands on.
TEST(DefMem, AQuarterOfThePhysicalMemoryWithinTheAvailable) {
  const long long gib = 1024LL * 1024 * 1024;
  struct {
    long long phys, avail;
    long words;
    const char* why;
  } cases[] = {
      {16 * gib, 12 * gib, 4 * gib / 8, "a quarter of the physical memory of 16384 MB"},
      {16 * gib, 0, 4 * gib / 8, "a quarter of the physical memory of 16384 MB"},  // available unknown
      {16 * gib, 1 * gib, 1 * gib / 8, "the available memory (1024 MB of 16384 MB)"},
      {256 * gib, 200 * gib, 2147483647L, "cut to the largest"},
      {gib / 4, gib / 4, MinMemWords, "raised to the least"},
      {16 * gib, 10LL * 1024 * 1024, MinMemWords, "raised to the least"},
      {0, 0, MinMemWords, "unknown"},
  };
  for (const auto& c : cases) {
    const MemDefault d = defmemw(c.phys, c.avail);
    EXPECT_EQ(d.Words, c.words) << c.phys << " " << c.avail;
    EXPECT_NE(d.Why.find(c.why), std::string::npos) << d.Why;
  }
  const MemDefault here = defmem();
  EXPECT_GE(here.Words, MinMemWords);
  EXPECT_LE(here.Words, 2147483647L);
}

// Memory sizes as the route and MORVA_MEMORY write them.
TEST(MemSiz, WordsAndBinaryUnits) {
  struct {
    const char* text;
    long words;
  } cases[] = {{"1000000", 1000000},
               {"+8", 8},
               {"10MB", 10L * 1024 * 128},
               {"1gb", 128L * 1024 * 1024},
               {"3Kb", 384},
               {"15GB", 2013265920},
               {"16GB", -2},
               {"2147483647", 2147483647L},
               {"2147483648", -1},
               {"0", -1},
               {"-5MB", -1},
               {"", -1},
               {"MB", -1},
               {"lots", -1},
               {"100TB", -1},
               {"1.5GB", -1}};
  for (const auto& c : cases) EXPECT_EQ(memsiz(c.text), c.words) << c.text;
}

}  // namespace
}  // namespace mrv
