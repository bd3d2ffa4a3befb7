#include "sys/memory.h"

#include <malloc.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sys/env.h"
#include "sys/signals.h"
#include "sys/stop.h"

// The buffer of the BLAS library (OpenBLAS), where the program has one:
// weak, so that a program without it links and finds them null.
extern "C" {
void* blas_memory_alloc(int) __attribute__((weak));
void blas_memory_free(void*) __attribute__((weak));
}

namespace mrv {

namespace {

real8* Base = nullptr;  // first word of the working memory
void* Raw = nullptr;    // what mmap (its aligned part) or shmat returned
std::size_t RawLen = 0; // bytes mapped at Raw (heap memory)
long Words = 0;         // words held
int SegId = -1;         // shared segment, -1 for heap memory
int NProc = 1;          // processes of the parallel steps (setnproc)
constexpr std::size_t HugeBytes = std::size_t{2} << 20;  // a huge page

[[noreturn]] void end_link(const std::string& what) {
  logok();
  throw ErrorEnd{1, what};
}

// The most bytes, in whole MB, that this process can map now (up to Max):
// what an address-space limit (ulimit -v) leaves it.
long mapmax(long MaxMB) {
  long lo = 0, hi = MaxMB;
  while (lo < hi) {
    const long mid = lo + (hi - lo + 1) / 2;
    void* p = ::mmap(nullptr, static_cast<std::size_t>(mid) << 20, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (p == MAP_FAILED) {
      hi = mid - 1;
    } else {
      ::munmap(p, static_cast<std::size_t>(mid) << 20);
      lo = mid;
    }
  }
  return lo;
}

// The BLAS library's buffer, taken once in a process (blasroom).
constexpr long BlasMB = 128;  // OpenBLAS's work buffer: 128 MB on this build
constexpr long HeapMB = 64;   // what the link's own heap may still need
bool BlasTaken = false;

// The working memory of Words words could not be had (errno says why), or
// not with Beside MB more that the link needs beside it (what Why says):
// how much was asked, how much the process could have, and how to ask for
// less, once, on standard output and standard error; then the link's error
// end (What, "malloc failed.", "shmget failed." or "shmat failed.", names
// the failed call to the caller).
// The Memory= proposed leaves Beside MB beside it; where not even a
// working memory of 1 MB would fit, the limit must go up instead.
[[noreturn]] void memfail(const char* What, long Words, long Beside = 0, const std::string& Why = {}) {
  const int err = errno;
  const long mb = (Words * 8 + (1L << 20) - 1) >> 20, need = mb + Beside;
  std::string msg = " The working memory of " + std::to_string(Words) + " words (" + std::to_string(mb) + " MB)";
  if (!Why.empty()) msg += ", with the " + std::to_string(Beside) + " MB that the link needs beside it (" + Why + "),";
  msg += " could not be obtained: " + std::string(std::strerror(err)) + ".";
  const long can = std::min(mapmax(need), need);
  // What is left is what the limit leaves beside the program, its
  // libraries and what they hold already, which the limit counts too.
  if (can < need) {
    struct rlimit lim {};
    msg += "  This process can map about " + std::to_string(can) + " MB more";
    if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
      msg += ": its address-space limit (ulimit -v " + std::to_string(lim.rlim_cur >> 10) + ") is " +
             std::to_string(lim.rlim_cur >> 20) + " MB in all, which the program and its libraries count too.";
    else
      msg += " (an address-space limit, ulimit -v).";
  }
  // Half of what is left beside the rest leaves the link room for what
  // else it needs.
  if (const long ask = (can - Beside) / 2; ask >= 1)
    msg += "  Ask for less with Memory= in the route (or MORVA_MEMORY): Memory=" + std::to_string(ask) +
           "MB, for one.";
  else
    msg += "  That leaves no room for a working memory: raise the limit by " + std::to_string(need - can) +
           " MB or more.";
  gprterr(msg.c_str());
  end_link(What);
}

// The BLAS library's buffer is there and not yet taken.
bool blasbuf() { return !BlasTaken && blas_memory_alloc != nullptr && blas_memory_free != nullptr; }

// What the link needs beside its working memory (blasroom), in MB.
long besidemb(long RoomMB) { return (blasbuf() ? BlasMB : 0) + HeapMB + std::max(0L, RoomMB); }

// With the working memory held, room for what the link needs beside it:
// the BLAS library's buffer, which the library maps at its first call that
// needs it and, where it cannot, tries to map again for ever (a link under
// an address-space limit, ulimit -v, then spins without end), and HeapMB
// for the link's own heap.  The buffer is taken here, once the room is
// there, so that no later call of the library maps one; the forked workers
// of a link inherit it.  RoomMB more is asked for where the job's later
// links, larger programs, must fit as well.  False, with nothing taken and
// what was asked for in Beside (MB) and Why, when the room is not there.
bool blasroom(long RoomMB, long& Beside, std::string& Why) {
  const bool blas = blasbuf();
  Beside = besidemb(RoomMB);
  const std::size_t bytes = static_cast<std::size_t>(Beside) << 20;
  void* p = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::vector<std::string> what;
    if (blas) what.push_back("the linear-algebra library's buffer of " + std::to_string(BlasMB) + " MB");
    what.push_back("room for its heap");
    if (RoomMB > 0) what.push_back("the larger programs of the later links");
    for (std::size_t i = 0; i < what.size(); ++i)
      Why += (i == 0 ? "" : i + 1 == what.size() ? " and " : ", ") + what[i];
    return false;
  }
  ::munmap(p, bytes);
  if (blas) {
    blas_memory_free(blas_memory_alloc(0));
    BlasTaken = true;
  }
  return true;
}

}  // namespace

void setnproc(int N) { NProc = N > 1 ? N : 1; }
int jobnproc() { return NProc; }

real8* galloc(long N, int WordLen, int /*Spare*/, bool Shared, long RoomMB) {
  if (WordLen != 8) throw ErrorEnd{1, "galloc: word length not 8"};
  if (Base) gfree();
  std::size_t bytes = static_cast<std::size_t>(N + 2) * 8;
  std::size_t lead = 0;
  if (jobnproc() <= 1 || !Shared) {
    // A mapping of its own that starts on a 2 MB boundary, asked for huge
    // pages: a link's first touch of each 2 MB of it is then one fault, the
    // first 2 MB included, where the block malloc gave started 16 bytes
    // past an arbitrary page and its first, partial 2 MB faulted in a 4 KB
    // page at a time (up to 512 faults in every link of a many-step job,
    // each dear on a virtual machine).  The block still starts 16 bytes
    // past the boundary, the offset from a page malloc gave it, so that
    // every array carved from it has the alignment it had.  Only what is
    // touched takes memory, as before.
    lead = 16;
    const std::size_t huge = HugeBytes, page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t len = (lead + bytes + page - 1) / page * page, span = len + huge;
    void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) memfail("malloc failed.", N + 2, besidemb(RoomMB));
    const auto at = reinterpret_cast<std::uintptr_t>(p), a = (at + huge - 1) / huge * huge;
    if (a > at) ::munmap(p, a - at);
    if (at + span > a + len) ::munmap(reinterpret_cast<void*>(a + len), at + span - (a + len));
    Raw = reinterpret_cast<void*>(a);
    RawLen = len;
    ::madvise(Raw, RawLen, MADV_HUGEPAGE);
    SegId = -1;
  } else {
    // A private segment, marked for removal as soon as it is attached: the
    // system frees it when the last process holding it ends, however that
    // happens.  No signal may come between the two.
    SigHold hold;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | IPC_EXCL | 0600);
    if (id < 0) memfail("shmget failed.", N + 2, besidemb(RoomMB));
    void* p = shmat(id, nullptr, 0);
    int err = errno;
    shmctl(id, IPC_RMID, nullptr);
    if (p == reinterpret_cast<void*>(-1)) {
      errno = err;
      memfail("shmat failed.", N + 2, besidemb(RoomMB));
    }
    Raw = p;
    SegId = id;
  }
  long beside = 0;
  if (std::string why; !blasroom(RoomMB, beside, why)) {
    const char* what = SegId == -1 ? "malloc failed." : "shmat failed.";
    const int err = errno;
    gfree();
    errno = err;
    memfail(what, N + 2, beside, why);
  }
  set_abt_free(gfree);
  // mmap and shmat return blocks aligned far beyond 8 bytes.
  Base = reinterpret_cast<real8*>(static_cast<char*>(Raw) + lead);
  Words = N + 2;
  return Base;
}

real8* galloc1(long N) {
  void* p = std::malloc(static_cast<std::size_t>(N + 2) * 8);
  if (!p) gperror("malloc failed.");
  return static_cast<real8*>(p);
}

void gfree() {
  if (SegId != -1) {
    if (Raw && shmdt(Raw) != 0) std::perror("shmdt failed.");
    SegId = -1;
  } else if (Raw) {
    ::munmap(Raw, RawLen);
  }
  Raw = nullptr;
  RawLen = 0;
  Base = nullptr;
  Words = 0;
}

void gfree1(void* P) { std::free(P); }

namespace {

// Asks for huge pages on the bytes Lo to Hi, from Lo's first whole page.
// The stretches before the first and, with Tail, after the last whole 2 MB
// page cannot be huge: they are made present at once, in one call each, not
// faulted in a 4 KB page at a time (a few hundred faults a link, each dear
// on a virtual machine).  The whole 2 MB pages are left to be faulted in as
// they are used: made present here as well, they made the four-process SCF
// slower (bench/README.md), likely because the processes a link forks then
// share them and copy them at their first writes.  A system without the
// calls changes nothing.
void hugeadv(std::uintptr_t Lo, std::uintptr_t Hi, bool Tail) {
  const auto pg = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t a = (Lo + pg - 1) / pg * pg;
  if (Hi <= a) return;
  ::madvise(reinterpret_cast<void*>(a), Hi - a, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  const std::uintptr_t h0 = std::min((a + HugeBytes - 1) / HugeBytes * HugeBytes, Hi),
                       h1 = std::max(Hi / HugeBytes * HugeBytes, h0);
  if (h0 > a) ::madvise(reinterpret_cast<void*>(a), h0 - a, MADV_POPULATE_WRITE);
  if (Tail && Hi > h1) ::madvise(reinterpret_cast<void*>(h1), Hi - h1, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

void heapkeep() {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // The heap grows by 24 MB past what a block needs: a link's later blocks
  // then come from stretches already marked below, not from small steps
  // that no huge page can cover.  Less than 32 MB, so that a block of 32 MB
  // or more still does not fit in the free top and is a mapping of its own.
  constexpr std::size_t pad = std::size_t{24} << 20;
  ::mallopt(M_TOP_PAD, static_cast<int>(pad));
  const auto brk0 = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const std::size_t top = ::mallinfo2().keepcost;  // free bytes at the heap's top
  if (brk0 == std::uintptr_t(-1) || top > brk0) return;
  const std::uintptr_t from = brk0 - top;
  if (top < pad / 2) {
    // A block a little longer than the free top makes the heap grow now;
    // freed, it goes back to the top.  Its end, where the top's new head is
    // written, lies short of the next 2 MB boundary: the whole stretches past
    // it stay untouched until the link uses them.
    std::size_t room = (brk0 + HugeBytes - 1) / HugeBytes * HugeBytes - brk0;
    if (room == 0) room = HugeBytes;
    // (volatile: a block made and freed unused is otherwise left out)
    void* volatile block = std::malloc(top + room - 256);
    std::free(block);
  }
  // The free stretch before the first 2 MB boundary cannot be huge (the
  // heap starts at an arbitrary page): it is made present at once.
  hugeadv(from, reinterpret_cast<std::uintptr_t>(::sbrk(0)), false);
}

// The first byte of the program's zero-filled static data and the byte past
// its end, from the linker.
extern "C" char __bss_start[], _end[];

void stathuge() {
  // From the first whole page: the one before is shared with the data the
  // program file holds.
  hugeadv(reinterpret_cast<std::uintptr_t>(__bss_start), reinterpret_cast<std::uintptr_t>(_end), true);
}

void* gmalloc(std::size_t Size) { return std::malloc(Size); }

void* mrv_malloc(std::size_t Size) {
  void* p = std::malloc(Size ? Size : 1);
  if (!p) {
    gprterr("Malloc failed.");
    throw ErrorEnd{1, "Malloc failed."};
  }
  return p;
}

MemDefault defmemw(long long PhysBytes, long long AvailBytes) {
  const long long mib = 1024LL * 1024;
  MemDefault d;
  if (PhysBytes <= 0) {
    d.Why = "the machine's memory is unknown";
    return d;
  }
  long long bytes = PhysBytes / 4;
  char why[160];
  std::snprintf(why, sizeof why, "a quarter of the physical memory of %lld MB", PhysBytes / mib);
  d.Why = why;
  if (AvailBytes > 0 && AvailBytes < bytes) {
    bytes = AvailBytes;
    std::snprintf(why, sizeof why, "the available memory (%lld MB of %lld MB)", AvailBytes / mib, PhysBytes / mib);
    d.Why = why;
  }
  long long words = bytes / 8;
  if (words < MinMemWords) {
    words = MinMemWords;
    d.Why += ", raised to the least working memory";
  } else if (words > 2147483647LL) {
    words = 2147483647LL;
    d.Why += ", cut to the largest working memory";
  }
  d.Words = static_cast<long>(words);
  return d;
}

MemDefault defmem() {
  long long total = 0, avail = 0;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long long kb = 0;
      if (std::sscanf(line, "MemTotal: %lld kB", &kb) == 1) total = kb * 1024;
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) avail = kb * 1024;
    }
    std::fclose(f);
  }
  if (total <= 0) {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    const long freep = sysconf(_SC_AVPHYS_PAGES);
    if (pages > 0 && size > 0) total = static_cast<long long>(pages) * size;
    if (freep > 0 && size > 0) avail = static_cast<long long>(freep) * size;
  }
  return defmemw(total, avail);
}

long memsiz(std::string_view Text) {
  std::string v(Text);
  for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  long long unit = 0;
  if (v.size() > 2 && (v.ends_with("KB") || v.ends_with("MB") || v.ends_with("GB"))) {
    const char u = v[v.size() - 2];
    unit = u == 'K' ? 1024LL : u == 'M' ? 1024LL * 1024 : 1024LL * 1024 * 1024;
    v.resize(v.size() - 2);
  }
  if (!v.empty() && v[0] == '+') v.erase(0, 1);
  if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) return -1;
  const long long n = std::stoll(v);
  if (n <= 0 || n > 2147483647LL) return -1;
  const long long words = unit ? n * unit / 8 : n;
  if (words > 2147483647LL) return -2;
  if (words < 1) return -1;
  return static_cast<long>(words);
}

real8* membase() { return Base; }
long memwords() { return Words; }
int memsegid() { return SegId; }

int dropsegs(int Pid, long Since) {
  struct shm_info info {};
  const int last = shmctl(0, SHM_INFO, reinterpret_cast<struct shmid_ds*>(&info));
  int n = 0;
  for (int i = 0; i <= last; ++i) {
    struct shmid_ds ds {};
    const int id = shmctl(i, SHM_STAT, &ds);
    if (id < 0) continue;
    if (ds.shm_cpid != Pid || ds.shm_nattch != 0 || (ds.shm_perm.mode & SHM_DEST) != 0 ||
        ds.shm_perm.cuid != ::geteuid() || ds.shm_ctime < Since)
      continue;
    if (shmctl(id, IPC_RMID, nullptr) == 0) ++n;
  }
  return n;
}

void GetSCM(long Need, const void* Core, long& Got, std::string_view Name, int Flag) {
  std::string label(Name.substr(0, 31));
  long max = MaxMem.MaxMem;
  if (IOp(2) > 0 && max > IOp(2)) max = IOp(2);
  if (max > Words - 2) max = Words > 2 ? Words - 2 : 0;  // never beyond the block held
  // Word offsets from the start of the working memory stand in for addresses.
  auto base = reinterpret_cast<std::uintptr_t>(Base);
  auto core = reinterpret_cast<std::uintptr_t>(Core);
  long coreoff = static_cast<long>(static_cast<std::intptr_t>(core - base) / 8);
  char line[256];
  std::string head = " GetSCM:  Allocation for " + label + ":  ";
  if (IOp(1) & 512) {
    gprint(head.c_str());
    std::snprintf(line, sizeof line, "Core=%ld Need=%ld MrvSpace=%d MaxMem=%ld.", coreoff, Need, 0, max);
    gprint(line);
  }
  if (Need < -3) {
    gprint(head.c_str());
    gperror("Bogus Need argument to GetSCM.");
  }
  if (!Base || core < base || core > base + 8 * static_cast<std::uintptr_t>(max < 0 ? 0 : max)) {
    gprint(head.c_str());
    std::snprintf(line, sizeof line, "Bogus memory allocation request, Core=%ld, MrvSpace=%d, MaxMem=%ld.", coreoff, 0,
                  max);
    gprint(line);
    end_link("Bogus memory allocation request");
  }
  long avail = max - static_cast<long>((core - base) / 8);
  if (Need == -3) {
    Got = Kjob.KjMem > 0 ? Kjob.KjMem : max;
    if (Got > avail) Got = avail;
  } else if (Need == -2) {
    Got = max < avail ? max : avail;
  } else if (Need == -1) {
    Got = avail;
  } else if (Need <= avail) {
    Got = Need;
  } else if (Flag != 0) {
    Got = avail;
  } else {
    std::snprintf(line, sizeof line, "GetSCM:  Allocation for %s failed:", label.c_str());
    gprint(line);
    std::snprintf(line, sizeof line, "Core=%ld Need=%ld MrvSpace=%d MaxMem=%ld Avail=%ld.", coreoff, Need, 0, max,
                  avail);
    gprint(line);
    end_link("GetSCM allocation failed");
  }
}

}  // namespace mrv
