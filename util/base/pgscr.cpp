#include "util/base/pgscr.h"

#include <sys/mman.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace mrv {

PgScr::PgScr(long N) : bytes_(static_cast<std::size_t>(std::max(N, 1L)) * sizeof(double)) {
  void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p != MAP_FAILED) {
    p_ = static_cast<double*>(p);
  } else {
    heap_.assign(bytes_ / sizeof(double), 0.0);
    p_ = heap_.data();
  }
}

PgScr::~PgScr() {
  if (heap_.empty()) ::munmap(p_, bytes_);
}

void pgfill(double* P, long N) {
#ifdef MADV_POPULATE_WRITE
  if (P == nullptr || N <= 0) return;
  const auto pg = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto a = reinterpret_cast<std::uintptr_t>(P) / pg * pg;
  const auto e = reinterpret_cast<std::uintptr_t>(P + N);
  ::madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE);
#else
  (void)P, (void)N;
#endif
}

}  // namespace mrv
