#include "util/base/pgscr.h"

#include <sys/mman.h>

#include <algorithm>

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

}  // namespace mrv
