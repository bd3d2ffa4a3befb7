/*
 * Page-level memory helpers built on mmap and madvise. PgScr owns a zeroed private mapping, or a
 * heap vector when no mapping can be had. pgfill and pgzero prepare ranges for dense or for sparse
 * writing, and pgcopy copies through process_vm_readv. pgzpage chooses between the pgzero and
 * pgfill roads from the environment or from pgzprobe, whose result is the only state kept.
 */
#include "util/base/pgscr.h"

#include <sys/mman.h>
#include <sys/uio.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "sys/env.h"
#include "util/base/errend.h"

namespace mrv {

// At least one double is mapped, so N <= 0 still gives a usable pointer. With Huge, MAP_POPULATE
// is left out and pgfill makes the pages present after the huge-page advice instead.
PgScr::PgScr(long N, bool Huge) : bytes_(static_cast<std::size_t>(std::max(N, 1L)) * sizeof(double)) {
  const int populate = Huge ? 0 : MAP_POPULATE;
  void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
  if (p != MAP_FAILED) {
    p_ = static_cast<double*>(p);
    if (Huge) pgfill(p_, static_cast<long>(bytes_ / sizeof(double)), true);
  } else {
    // assign gives a zeroed fallback; a bad_alloc becomes an error end that names the size in MB
    // (bytes_ >> 20).
    try {
      heap_.assign(bytes_ / sizeof(double), 0.0);
    } catch (const std::bad_alloc&) {
      mrverr("No memory for " + std::to_string(bytes_ >> 20) + " MB of scratch (neither a mapping nor the heap).");
    }
    p_ = heap_.data();
  }
}

PgScr::~PgScr() {
  // An empty heap_ marks the mapped case, the only one with a mapping to give back.
  if (heap_.empty()) ::munmap(p_, bytes_);
}

void pgfill(double* P, long N, bool Huge) {
  if (P == nullptr || N <= 0) return;
  const auto pg = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto a = reinterpret_cast<std::uintptr_t>(P) / pg * pg;
  const auto e = reinterpret_cast<std::uintptr_t>(P + N);
  if (Huge) ::madvise(reinterpret_cast<void*>(a), e - a, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  ::madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE);
#endif
}

void pgzero(double* P, long N, bool Huge) {
  if (P == nullptr || N <= 0) return;
  const auto pg = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto b = reinterpret_cast<std::uintptr_t>(P), e = reinterpret_cast<std::uintptr_t>(P + N);
  // a0 is the first page boundary at or after P and a1 the last at or before the end. With
  // 4096-byte pages, P at 0x1008 and 1000 words (end 0x2F48) give a0 = a1 = 0x2000: no whole page,
  // so every word is cleared by writes.
  const std::uintptr_t a0 = (b + pg - 1) / pg * pg, a1 = e / pg * pg;
  if (a1 <= a0) {
    std::fill(P, P + N, 0.0);
    return;
  }
  std::fill(P, reinterpret_cast<double*>(a0), 0.0);
  std::fill(reinterpret_cast<double*>(a1), P + N, 0.0);
  void* a = reinterpret_cast<void*>(a0);
  const std::size_t len = a1 - a0;
  ::madvise(a, len, Huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  // Shared memory keeps its pages under a mapping given back: they are
  // removed from it instead (private memory refuses that).
  if (::madvise(a, len, MADV_REMOVE) != 0 && ::madvise(a, len, MADV_DONTNEED) != 0)
    std::fill(reinterpret_cast<double*>(a0), reinterpret_cast<double*>(a1), 0.0);
}

namespace {

// The process's resident pages (/proc/self/statm), -1 where unknown.
long rsspages() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  long size = 0, rss = -1;
  if (std::fscanf(f, "%ld %ld", &size, &rss) != 2) rss = -1;
  std::fclose(f);
  return rss;
}

// Of the Pages base pages from A: those present, and those present and
// mapped by this process alone (/proc/self/pagemap bits 63 and 56); false
// where the map cannot be read.
bool mapcount(std::uintptr_t A, long Pages, long Pg, long& Present, long& Own) {
  const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<std::uint64_t> e(static_cast<std::size_t>(Pages));
  const auto want = static_cast<ssize_t>(e.size() * sizeof(std::uint64_t));
  // Each page has an 8-byte pagemap entry at offset page index times 8, so one pread fetches all
  // of them.
  const bool ok = ::pread(fd, e.data(), want, static_cast<off_t>(A / Pg * sizeof(std::uint64_t))) == want;
  ::close(fd);
  if (!ok) return false;
  Present = Own = 0;
  for (const std::uint64_t x : e) {
    Present += x >> 63 & 1;
    Own += (x >> 63 & 1) && (x >> 56 & 1);
  }
  return true;
}

int zprobe() {
  const long pg = ::sysconf(_SC_PAGESIZE);
  constexpr std::size_t Len = 4u << 20;
  const long n = static_cast<long>(Len) / pg;
  void* m = ::mmap(nullptr, Len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) return -1;
  ::madvise(m, Len, MADV_HUGEPAGE);
  const long rss0 = rsspages();
  const auto* c = static_cast<const volatile char*>(m);
  unsigned sum = 0;
  for (std::size_t b = 0; b < Len; b += static_cast<std::size_t>(pg)) sum += static_cast<unsigned char>(c[b]);
  long present = 0, own = 0;
  int kind = -1;
  // Never-written memory that does not read as zeros leaves nothing to
  // conclude.
  if (sum == 0 && mapcount(reinterpret_cast<std::uintptr_t>(m), n, pg, present, own)) {
    // With 4 KB pages, n = 1024: at least 512 exclusive pages give 0; otherwise at least 512
    // present pages give 1; anything else gives -1.
    kind = own >= n / 2 ? 0 : present >= n / 2 ? 1 : -1;
  } else if (const long rss1 = rsspages(); sum == 0 && rss0 >= 0 && rss1 >= 0) {
    // Without pagemap, the growth in resident pages decides: 512 or more gives 0, under 128 gives
    // 1, and anything between is unknown.
    kind = rss1 - rss0 >= n / 2 ? 0 : rss1 - rss0 < n / 8 ? 1 : -1;
  }
  ::munmap(m, Len);
  return kind;
}

}  // namespace

int pgzprobe() {
  // A function-local static runs the probe once per process, and later calls reuse its answer.
  static const int kind = zprobe();
  return kind;
}

bool pgzpage() {
  const long v = get_envint("MORVA_ZEROPAGE");
  // Only 0 and 1 override the probe; any other value falls through to it.
  if (v == 0 || v == 1) return v == 1;
  return pgzprobe() == 1;
}

void pgcopy(double* To, const double* From, long N) {
  long done = 0;
  const pid_t me = ::getpid();
  // At most 1 GB a call, so that one call's count stays far from the limit
  // of its return value.
  constexpr long Step = 1L << 27;
  while (done < N) {
    // For example, N = 3 * 2^27 + 5 takes three full calls and then one of 5 words.
    const long n = std::min(N - done, Step);
    iovec to{To + done, static_cast<std::size_t>(n) * sizeof(double)};
    iovec from{const_cast<double*>(From + done), to.iov_len};
    const ssize_t got = ::process_vm_readv(me, &to, 1, &from, 1, 0);
    // A refused or empty read stops the loop; the plain copy after it finishes whatever remains
    // and does nothing once done reaches N.
    if (got <= 0) break;
    done += static_cast<long>(got) / static_cast<long>(sizeof(double));
  }
  std::copy(From + done, From + N, To + done);
}

}  // namespace mrv
