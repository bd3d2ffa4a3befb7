// Zeroed scratch in pages of its own.
#pragma once

#include <cstddef>
#include <vector>

namespace mrv {

// N zeroed doubles in a private mapping made present at once.  In a forked
// child of a parallel build, scratch from the heap lies on pages shared with
// the parent, and the first write to each costs a copy-on-write fault; a
// fresh mapping filled in one call costs one system call instead of a fault
// per page.  Heap memory when no mapping can be had.
class PgScr {
 public:
  explicit PgScr(long N);
  ~PgScr();
  PgScr(const PgScr&) = delete;
  PgScr& operator=(const PgScr&) = delete;
  double* data() { return p_; }

 private:
  std::size_t bytes_;
  double* p_ = nullptr;
  std::vector<double> heap_;
};

}  // namespace mrv
