// Processes that live across several runs of one step: forked once, they
// wait for each run, so that what a child has mapped of the shared working
// memory stays mapped for the next run (a child forked afresh for every
// run would take a page fault again for every page it reads).
#pragma once

#include <functional>

#include "morvane/records.h"

namespace mrv {

class PrPool {
 public:
  // The work of run Job in process Proc (0 the parent, 1 to nproc() - 1 the
  // children) of pool P.  A child runs its copy as it was when the pool was
  // made: what changes later reaches it only through the shared working
  // memory or P.mem().
  using Work = std::function<void(PrPool& P, int Job, int Proc)>;
  // Forks NProc - 1 children (fewer when some cannot be forked: the pool
  // then has fewer processes) with Words shared words beside them.
  PrPool(int NProc, long Words, Work W);
  // Kills and reaps the children.
  ~PrPool();
  PrPool(const PrPool&) = delete;
  PrPool& operator=(const PrPool&) = delete;

  int nproc() const;
  // False once a failed run has ended the children.
  bool live() const { return C_ != nullptr; }
  // Words words shared by all processes of the pool.
  real8* mem() { return Mem_; }
  // Every process runs W(*this, Job, p), the parent its own part first; returns
  // when all are done.  A child that fails or ends ends the link
  // (" Process number   p did not complete successfully."), the children
  // killed first.
  void run(int Job);
  // The next number of the run's counter K (0 to 255; each 0, 1, ... from
  // the start of every run), shared by all its processes: units taken as
  // the processes free up.
  long take(int K = 0);

 private:
  void end();
  struct Ctl;
  int N_ = 1;
  Ctl* C_ = nullptr;
  unsigned long Bytes_ = 0;
  real8* Mem_ = nullptr;
  int* Pid_ = nullptr;
  Work W_;
};

}  // namespace mrv
