#include "util/base/pgscr.h"

#include <sys/mman.h>
#include <sys/uio.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "util/base/errend.h"

namespace mrv {

PgScr::PgScr(long N, bool Huge) : bytes_(static_cast<std::size_t>(std::max(N, 1L)) * sizeof(double)) {
  const int populate = Huge ? 0 : MAP_POPULATE;
  void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
  if (p != MAP_FAILED) {
    p_ = static_cast<double*>(p);
    if (Huge) pgfill(p_, static_cast<long>(bytes_ / sizeof(double)), true);
  } else {
    try {
      heap_.assign(bytes_ / sizeof(double), 0.0);
    } catch (const std::bad_alloc&) {
      mrverr("No memory for " + std::to_string(bytes_ >> 20) + " MB of scratch (neither a mapping nor the heap).");
    }
    p_ = heap_.data();
  }
}

PgScr::~PgScr() {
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

void pgcopy(double* To, const double* From, long N) {
  long done = 0;
  const pid_t me = ::getpid();
  // At most 1 GB a call, so that one call's count stays far from the limit
  // of its return value.
  constexpr long Step = 1L << 27;
  while (done < N) {
    const long n = std::min(N - done, Step);
    iovec to{To + done, static_cast<std::size_t>(n) * sizeof(double)};
    iovec from{const_cast<double*>(From + done), to.iov_len};
    const ssize_t got = ::process_vm_readv(me, &to, 1, &from, 1, 0);
    if (got <= 0) break;
    done += static_cast<long>(got) / static_cast<long>(sizeof(double));
  }
  std::copy(From + done, From + N, To + done);
}

}  // namespace mrv
