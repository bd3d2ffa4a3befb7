/*
 * Forks children and keeps the listed ones in a process-wide list, oldest first. mdjoin drains
 * that list from the front, mdjoinlast from the back, and mdkill kills every entry and then reaps
 * it. A child clears its copy of the list, so it never waits for its siblings. In the parent,
 * sigkid and sigunkid mark each child from its fork until it is reaped.
 */
#include "util/base/mdfork.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "sys/signals.h"

namespace mrv {

namespace {
std::vector<pid_t>& kids() {
  static std::vector<pid_t> k;
  return k;
}
}  // namespace

int mdfork(bool Listed, int* Pid) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t parent = ::getpid();
  // No signal comes through until the child has its own actions: one sent
  // to it at once waits for them, and is not taken by the link's handler.
  sigset_t all, old;
  ::sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &old);
  const pid_t pid = ::fork();
  if (pid != 0) ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (pid < 0) return -1;
  if (pid == 0) {
    kids().clear();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the death signal was armed, and then nothing would kill
    // this child, so the child leaves at once.
    if (::getppid() != parent) ::_exit(1);
    sigworker();
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    const int nul = ::open("/dev/null", O_WRONLY);
    if (nul >= 0) {
      ::dup2(nul, 1);
      ::close(nul);
    }
    return 0;
  }
  sigkid(pid);
  if (Pid != nullptr) *Pid = pid;
  if (Listed) kids().push_back(pid);
  return 1;
}

void mdexit(int Status) { ::_exit(Status); }

int mdjoin(int Count, std::vector<int>* Ends) {
  int bad = 0;
  if (Ends) Ends->clear();
  std::vector<pid_t>& k = kids();
  while (Count-- > 0 && !k.empty()) {
    const pid_t pid = k.front();
    int st = 0;
    pid_t r;
    do r = ::waitpid(pid, &st, 0);
    while (r < 0 && errno == EINTR);
    if (r == pid) sigunkid(pid);
    const bool ok = r == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0;
    if (!ok) ++bad;
    if (Ends) Ends->push_back(r == pid ? st : -1);
    // The child leaves the list even when waitpid failed, so the same failure is not waited on
    // again.
    k.erase(k.begin());
  }
  return bad;
}

bool mdjoinlast() {
  std::vector<pid_t>& k = kids();
  if (k.empty()) return false;
  const pid_t pid = k.back();
  k.pop_back();
  int st = 0;
  pid_t r;
  do r = ::waitpid(pid, &st, 0);
  while (r < 0 && errno == EINTR);
  if (r == pid) sigunkid(pid);
  return r == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

void mdkill() {
  for (pid_t pid : kids()) ::kill(pid, SIGKILL);
  mdjoin(static_cast<int>(kids().size()));
}

}  // namespace mrv
