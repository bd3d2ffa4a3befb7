/*
 * Installs one handler for five fatal signals that reports the signal with write(2), unlinks the
 * keep-flag-0 job files while they are open, removes the recorded shared segment when this process
 * recorded it, and exits with status 1. The memory and job-file layers tell the handler their
 * state through sigmem and sigjob, which only store sig_atomic_t values.
 */
#include "runtime/sys/signals.h"

#include <sys/shm.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "morvane/records.h"

namespace mrv {

namespace {

// -1 means no segment; seg_owner is compared with getpid(), so a forked child that inherits these
// values does not remove the segment.
volatile sig_atomic_t seg_id = -1;
volatile sig_atomic_t seg_owner = 0;  // pid of the process that holds the segment
volatile sig_atomic_t job_open = 0;

const int fatal[] = {SIGINT, SIGQUIT, SIGABRT, SIGFPE, SIGTERM};

// Unlinks a NUL-ended name from a fixed-length record, when it has one.
void drop(const NameRec& n, int keep) {
  if (keep != 0) return;
  // An empty name is skipped, and so is a name that fills the record with no NUL, because unlink
  // needs a NUL-ended path.
  if (n.s[0] == '\0' || std::memchr(n.s, '\0', sizeof n.s) == nullptr) return;
  unlink(n.s);
}

extern "C" void on_fatal(int s) {
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigaction(s, &ign, nullptr);
  // "Received signal:<s>" built without stdio.
  char msg[40] = "Received signal:";
  // 16 is the length of "Received signal:". The digits come out last-first and are copied back
  // reversed: s = 15 gives "51", then "15\n", and n = 19.
  int n = 16;
  char digits[12];
  int k = 0;
  unsigned v = static_cast<unsigned>(s);
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && k < 11);
  while (k) msg[n++] = digits[--k];
  msg[n++] = '\n';
  ssize_t w = write(2, msg, n);
  (void)w;
  if (job_open) {
    drop(RWFName, SavUnx.SavRWF);
    drop(ChkName, SavUnx.SavChk);
    drop(ScrName, SavUnx.SavScr);
    drop(IntName, SavUnx.SavInt);
    drop(D2EName, SavUnx.SavD2E);
  }
  if (seg_id != -1 && seg_owner == getpid()) shmctl(seg_id, IPC_RMID, nullptr);
  _exit(1);
}

}  // namespace

void gtrap() {
  struct sigaction sa {};
  sa.sa_handler = on_fatal;
  sigemptyset(&sa.sa_mask);
  for (int s : fatal) sigaddset(&sa.sa_mask, s);  // no second fatal signal inside the handler
  sa.sa_flags = 0;
  for (int s : fatal) sigaction(s, &sa, nullptr);
}

void gignore(int Sig) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(Sig, &sa, nullptr);
}

int setscr() { return 0; }

void sigmem(int SegId) {
  seg_owner = getpid();
  seg_id = SegId;
}

void sigjob(bool Open) { job_open = Open ? 1 : 0; }

}  // namespace mrv
