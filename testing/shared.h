// Test helper: memory shared with forked children, as the job's working
// memory is in a parallel step; a region of N reals, unmapped when the
// object goes (included by tests only).
#pragma once

#include <sys/mman.h>

#include "morvane/types.h"

namespace mrv {

struct Shared {
  long n;
  real8* x;
  explicit Shared(long N) : n(N) {
    void* p = ::mmap(nullptr, N * sizeof(real8), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    x = p == MAP_FAILED ? nullptr : static_cast<real8*>(p);
  }
  ~Shared() {
    if (x) ::munmap(x, n * sizeof(real8));
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
};

}  // namespace mrv
