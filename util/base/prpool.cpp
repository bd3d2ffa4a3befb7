#include "util/base/prpool.h"

#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "sys/signals.h"
#include "util/base/errend.h"
#include "util/base/mdfork.h"
#include "util/base/prfrm.h"

namespace mrv {

namespace {
constexpr int MaxProc = 256;
}

// The control block in a shared mapping: a semaphore per process to start
// a run, one that the children post when done, the run's job and counter,
// each child's state (0 running, 1 done, -1 failed) and process id.
struct PrPool::Ctl {
  sem_t Go[MaxProc];
  sem_t Done;
  int Job = 0;
  int NProc = 1;  // the processes forked, the parent included
  std::atomic<long> Next[MaxProc];
  std::atomic<int> State[MaxProc];
  int Pid[MaxProc];
};

PrPool::PrPool(int NProc, long Words, Work W) : W_(std::move(W)) {
  const int want = NProc < 1 ? 1 : NProc > MaxProc ? MaxProc : NProc;
  const unsigned long head = (sizeof(Ctl) + 4095) / 4096 * 4096;
  Bytes_ = head + static_cast<unsigned long>(Words > 0 ? Words : 1) * sizeof(real8);
  void* p = ::mmap(nullptr, Bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) mrverr("PrPool: no shared memory for the processes.");
  C_ = new (p) Ctl;
  Mem_ = reinterpret_cast<real8*>(static_cast<char*>(p) + head);
  Pid_ = C_->Pid;
  ::sem_init(&C_->Done, 1, 0);
  for (int k = 0; k < want; ++k) {
    ::sem_init(&C_->Go[k], 1, 0);
    C_->State[k].store(1);
    C_->Pid[k] = 0;
  }
  N_ = 1;
  for (int k = 1; k < want; ++k) {
    int pid = 0;
    const int r = mdfork(false, &pid);
    if (r < 0) break;
    if (r > 0) {
      C_->Pid[N_++] = pid;
      C_->NProc = N_;
      continue;
    }
    // The child: a run at a time until it is killed.  Its number is the
    // count of children forked before it.
    const int me = N_;
    for (;;) {
      while (::sem_wait(&C_->Go[me]) != 0)
        if (errno != EINTR) mdexit(1);
      int st = 1;
      try {
        W_(*this, C_->Job, me);
      } catch (...) {
        st = -1;
      }
      C_->State[me].store(st);
      ::sem_post(&C_->Done);
    }
  }
}

PrPool::~PrPool() { end(); }

int PrPool::nproc() const { return C_ != nullptr ? C_->NProc : 1; }

void PrPool::end() {
  if (C_ == nullptr) return;
  for (int k = 1; k < N_; ++k) ::kill(C_->Pid[k], SIGKILL);
  for (int k = 1; k < N_; ++k) {
    int st = 0;
    while (::waitpid(C_->Pid[k], &st, 0) < 0 && errno == EINTR) {
    }
    sigunkid(C_->Pid[k]);
  }
  ::sem_destroy(&C_->Done);
  ::munmap(C_, Bytes_);
  C_ = nullptr;
  Mem_ = nullptr;
  N_ = 1;
}

long PrPool::take(int K) {
  if (K < 0 || K >= MaxProc) mrverr("Logic error in PrPool.");
  return C_->Next[K].fetch_add(1);
}

void PrPool::run(int Job) {
  if (C_ == nullptr) mrverr("Logic error in PrPool.");
  C_->Job = Job;
  for (auto& k : C_->Next) k.store(0);
  C_->NProc = N_;
  for (int k = 1; k < N_; ++k) C_->State[k].store(0);
  for (int k = 1; k < N_; ++k) ::sem_post(&C_->Go[k]);
  try {
    W_(*this, Job, 0);
  } catch (...) {
    end();
    throw;
  }
  // The children's ends: each posts Done once; one that dies before it
  // does is found by its process id.
  for (int left = N_ - 1; left > 0;) {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    t.tv_nsec += 50000000;
    if (t.tv_nsec >= 1000000000) t.tv_sec += 1, t.tv_nsec -= 1000000000;
    if (::sem_timedwait(&C_->Done, &t) == 0) {
      --left;
      continue;
    }
    for (int k = 1; k < N_; ++k) {
      int st = 0;
      if (C_->State[k].load() == 0 && ::waitpid(C_->Pid[k], &st, WNOHANG) == C_->Pid[k]) {
        sigunkid(C_->Pid[k]);
        C_->Pid[k] = C_->Pid[N_ - 1];  // reaped: end() must not wait for it
        std::printf("%s\n", prfail(k, 3).c_str());
        prhow(k, 3, st);
        const int n = N_;
        N_ = n - 1;
        end();
        lnk1e(0);
      }
    }
  }
  for (int k = 1; k < N_; ++k)
    if (C_->State[k].load() != 1) {
      std::printf("%s\n", prfail(k, 3).c_str());
      end();
      lnk1e(0);
    }
}

}  // namespace mrv
