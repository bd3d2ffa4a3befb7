#include "sys/signals.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "morvane/records.h"

namespace mrv {

namespace {

// The signals the handler takes, and those of them that can be held back
// (a fault, SEGV or FPE, cannot wait).
const int fatal[] = {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGFPE, SIGSEGV, SIGTERM, SIGXFSZ};
const int holdable[] = {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGTERM, SIGXFSZ};

sigset_t holdset() {
  sigset_t s;
  sigemptyset(&s);
  for (int n : holdable) sigaddset(&s, n);
  return s;
}

// The noted job files.  A slot is written with its flag down, so that the
// handler never reads one half filled.
constexpr int Slots = SigSlots;
struct Noted {
  char path[LenName];
  dev_t dev;
  ino_t ino;
  const int4* keep;
};
Noted noted[Slots];
volatile sig_atomic_t noted_ok[Slots] = {};
volatile sig_atomic_t noted_by = 0;  // pid of the process that noted them

// The input copy made by the front end copy_fe, deleted once that is no
// longer the parent.
Noted copy;
volatile sig_atomic_t copy_ok = 0;
volatile pid_t copy_fe = 0;

// Stack of the handler: a stack overflow leaves none on the ordinary one.
alignas(16) char altstack[64 * 1024];

// What XFSZ says after the line of the signal.
constexpr char XfszLine[] = " A file of the job reached the file-size limit of the process (ulimit -f).\n";

// The log's line for each fatal signal (siglink), and the link it names.
char endmsg[NSIG][192];
std::size_t endlen[NSIG];
int linkno = 0;

// The forked workers (sigkid), killed by the handler; 0 a free slot.
volatile sig_atomic_t kidpid[SigKids] = {};

// The exit check (sigexit): the process that registered it, and whether
// its exit is the runtime's own end.
pid_t exitpid = 0;
bool ownend = false;

void put(int Fd, const char* Text, std::size_t N) {
  while (N > 0) {
    const ssize_t w = write(Fd, Text, N);
    if (w <= 0) return;
    Text += w;
    N -= static_cast<std::size_t>(w);
  }
}

extern "C" void on_fatal(int s) {
  for (int i = 0; i < SigKids; ++i)
    if (const pid_t k = kidpid[i]; k > 0) kill(k, SIGKILL);
  // The log's line of the signal (made when the link started, siglink);
  // for XFSZ standard error gets it too, since the file at the limit may
  // be the log.
  if (s > 0 && s < NSIG && endlen[s] > 0) {
    put(1, endmsg[s], endlen[s]);
    if (s == SIGXFSZ) {
      put(1, XfszLine, sizeof XfszLine - 1);
      put(2, endmsg[s], endlen[s]);
      put(2, XfszLine, sizeof XfszLine - 1);
    }
  }
  dropjob();
  _exit(1);
}

extern "C" void on_exit_chk(int Status, void*) {
  if (ownend || getpid() != exitpid) return;
  std::fflush(stdout);
  const std::string l = stepln("with status " + std::to_string(Status), linkno);
  std::fputs(l.c_str(), stdout);
  std::fflush(nullptr);
  dropjob();
  _exit(1);
}

}  // namespace

std::string stepln(const std::string& How, int Link) {
  std::string l = " Job step ended " + How;
  if (Link > 0) l += " in link " + std::to_string(Link);
  return l + ".\n";
}

std::string sigby(int Sig) {
  const char* name = ::strsignal(Sig);
  return "by signal " + std::to_string(Sig) + " (" + (name ? name : "unknown") + ")";
}

std::string endby(int WaitStatus) {
  if (WIFSIGNALED(WaitStatus)) return sigby(WTERMSIG(WaitStatus));
  return "with status " + std::to_string(WEXITSTATUS(WaitStatus));
}

void siglink(int Link) {
  linkno = Link;
  for (int s : fatal) {
    const std::string l = stepln(sigby(s), Link);
    endlen[s] = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::size_t n = std::min(l.size(), sizeof endmsg[s]);
    std::memcpy(endmsg[s], l.data(), n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    endlen[s] = n;
  }
}

void sigexit() {
  static bool registered = false;
  exitpid = getpid();
  ownend = false;
  if (!registered) registered = ::on_exit(on_exit_chk, nullptr) == 0;
}

void sigown() { ownend = true; }

void gtrap() {
  stack_t st{};
  st.ss_sp = altstack;
  st.ss_size = sizeof altstack;
  st.ss_flags = 0;
  sigaltstack(&st, nullptr);
  struct sigaction sa {};
  sa.sa_handler = on_fatal;
  sigemptyset(&sa.sa_mask);
  for (int s : fatal) sigaddset(&sa.sa_mask, s);  // no second fatal signal inside the handler
  // A log that is a pipe without reader fails the handler's write instead
  // of ending the process before the job files go.
  sigaddset(&sa.sa_mask, SIGPIPE);
  sa.sa_flags = SA_ONSTACK;
  for (int s : fatal) {
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
}

void sigkid(pid_t Pid) {
  for (int i = 0; i < SigKids; ++i)
    if (kidpid[i] == 0) {
      kidpid[i] = Pid;
      return;
    }
}

void sigunkid(pid_t Pid) {
  for (int i = 0; i < SigKids; ++i)
    if (kidpid[i] == Pid) kidpid[i] = 0;
}

void sigworker() {
  for (int i = 0; i < SigKids; ++i) kidpid[i] = 0;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int s : fatal) {
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &dfl, nullptr);
  }
  struct rlimit nocore {};
  ::setrlimit(RLIMIT_CORE, &nocore);
}

void gignore(int Sig) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(Sig, &sa, nullptr);
}

int setscr() { return 0; }

void sigfile(int Slot, const char* Path, const int4* Keep) { sigfile(Slot, Path, Keep, 0, 0); }

void sigfile(int Slot, const char* Path, const int4* Keep, unsigned long Dev, unsigned long Ino) {
  if (Slot < 0 || Slot >= Slots) return;
  noted_ok[Slot] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  struct stat st;
  if (!Path || std::strlen(Path) >= sizeof noted[Slot].path || ::lstat(Path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((Dev != 0 || Ino != 0) && (st.st_dev != Dev || st.st_ino != Ino)) return;
  Noted& f = noted[Slot];
  std::memcpy(f.path, Path, std::strlen(Path) + 1);
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.keep = Keep;
  noted_by = getpid();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  noted_ok[Slot] = 1;
}

bool sigfid(int Slot, unsigned long& Dev, unsigned long& Ino) {
  if (Slot < 0 || Slot >= Slots || !noted_ok[Slot] || noted_by != getpid()) return false;
  Dev = noted[Slot].dev;
  Ino = noted[Slot].ino;
  return true;
}

void sigdrop(int Slot) {
  if (Slot < 0 || Slot >= Slots || !noted_ok[Slot] || noted_by != getpid()) return;
  const Noted& f = noted[Slot];
  struct stat st;
  if (::lstat(f.path, &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino) unlink(f.path);
  noted_ok[Slot] = 0;
}

void sigcopy(const char* Path, pid_t Fe) {
  copy_ok = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  struct stat st;
  if (!Path || std::strlen(Path) >= sizeof copy.path || ::lstat(Path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::memcpy(copy.path, Path, std::strlen(Path) + 1);
  copy.dev = st.st_dev;
  copy.ino = st.st_ino;
  copy_fe = Fe;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  copy_ok = 1;
}

void dropjob() {
  if (noted_by != getpid()) return;
  for (int i = 0; i < Slots; ++i) {
    if (!noted_ok[i]) continue;
    const Noted& f = noted[i];
    struct stat st;
    if (f.keep && *f.keep == 0 && ::lstat(f.path, &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino) unlink(f.path);
  }
  struct stat st;
  if (copy_ok && getppid() != copy_fe && ::lstat(copy.path, &st) == 0 && st.st_dev == copy.dev &&
      st.st_ino == copy.ino)
    unlink(copy.path);
}

SigHold::SigHold() {
  sigset_t s = holdset();
  sigprocmask(SIG_BLOCK, &s, &old_);
}

SigHold::~SigHold() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void sigrelease() {
  sigset_t s = holdset();
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
}

}  // namespace mrv
