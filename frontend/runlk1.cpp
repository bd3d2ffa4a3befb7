#include "runlk1.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "sys/signals.h"
#include "util/input/fixnam.h"
#include "util/job/jobpeek.h"
#include "util/job/jobxf.h"
#include "util/rwf/scfunc.h"

namespace mrv {

namespace {

const int stops[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
// Signals a failed write of the front end would raise.
const int writes[] = {SIGPIPE, SIGXFSZ};

// State shared with the handler.  The main flow changes it only while the
// stop signals are blocked.
volatile sig_atomic_t stopsig = 0;  // first stop signal received
volatile sig_atomic_t child = 0;    // process id of the running link, 0 none
char msgs[NSIG][80];  // stpmsg(Sig) and a line end, for the handler
int msglen[NSIG];

// What the front end inherited, for the link.
bool installed = false;
bool caught[NSIG];
struct sigaction oldact[NSIG];
sigset_t oldmask, stopset;

extern "C" void onstop(int Sig) {
  if (stopsig == 0) stopsig = Sig;
  const pid_t c = child;
  if (c > 0) {
    const int err = errno;
    ::kill(c, Sig);
    errno = err;
    return;
  }
  // No link runs: the front end is opening or reading the job's input, or
  // opening a log that is a pipe, and has made no file yet.
  if (msglen[Sig] > 0) {
    ssize_t w = ::write(1, msgs[Sig], static_cast<std::size_t>(msglen[Sig]));
    (void)w;
  }
  ::_exit(1);
}

// The link number of the program the process Pid (ended, not yet reaped)
// was running, from its command name "l<N>.exe"; 0 when it is not one.
int lnknum(pid_t Pid) {
  std::ifstream f("/proc/" + std::to_string(Pid) + "/comm");
  std::string comm;
  if (!std::getline(f, comm) || comm.size() < 6 || comm[0] != 'l' || !comm.ends_with(".exe")) return 0;
  const std::string digits = comm.substr(1, comm.size() - 5);
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::atoi(digits.c_str());
}

}  // namespace

std::string selfdir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf - 1)) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string stpmsg(int Sig) {
  return " Job stopped " + sigby(Sig) + ".";
}

void stpset() {
  sigemptyset(&stopset);
  for (int s : stops) sigaddset(&stopset, s);
  sigprocmask(SIG_BLOCK, &stopset, &oldmask);
  struct sigaction sa {};
  sa.sa_handler = onstop;
  sa.sa_mask = stopset;
  sa.sa_flags = 0;
  for (int s : stops) {
    sigaction(s, nullptr, &oldact[s]);
    if (oldact[s].sa_handler == SIG_IGN) continue;
    const std::string line = stpmsg(s) + "\n";
    msglen[s] = static_cast<int>(std::min(line.size(), sizeof msgs[s]));
    std::memcpy(msgs[s], line.data(), static_cast<std::size_t>(msglen[s]));
    sigaction(s, &sa, nullptr);
    caught[s] = true;
  }
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  for (int s : writes) sigaction(s, &ign, &oldact[s]);
  installed = true;
}

int stpsig() { return stopsig; }

StopOpen::StopOpen() { sigprocmask(SIG_UNBLOCK, &stopset, nullptr); }
StopOpen::~StopOpen() { sigprocmask(SIG_BLOCK, &stopset, nullptr); }

void loglock(int Byte) {
  struct flock me {};
  me.l_type = F_WRLCK;
  me.l_whence = SEEK_SET;
  me.l_start = Byte;
  me.l_len = 1;
  ::fcntl(1, F_SETLK, &me);
}

long logwho(int Fd) {
  for (const int byte : {LogByFe, LogByLink}) {
    struct flock who {};
    who.l_type = F_WRLCK;
    who.l_whence = SEEK_SET;
    who.l_start = byte;
    who.l_len = 1;
    if (::fcntl(Fd, F_GETLK, &who) == 0 && who.l_type != F_UNLCK && who.l_pid > 0) return who.l_pid;
  }
  return 0;
}

std::vector<FileSeen> seefil(const std::vector<std::string>& Names) {
  std::vector<FileSeen> seen;
  for (const std::string& n : Names) {
    FileSeen f{.name = n};
    struct stat st;
    if (::lstat(n.c_str(), &st) == 0) {
      f.there = true;
      f.dev = st.st_dev;
      f.ino = st.st_ino;
    }
    seen.push_back(f);
  }
  return seen;
}

bool dropping(const FileSeen& F) {
  struct stat st;
  if (::lstat(F.name.c_str(), &st) != 0) return false;
  return !(F.there && st.st_dev == F.dev && st.st_ino == F.ino);
}

void dropfil(const std::vector<FileSeen>& Before) {
  for (const FileSeen& f : Before)
    if (dropping(f)) ::unlink(f.name.c_str());
}

bool outside(const LinkEnd& End) {
  if (End.status == -1) return false;
  return WIFSIGNALED(End.status) || (WIFEXITED(End.status) && WEXITSTATUS(End.status) > 1 && !End.unconv) ||
         (End.unended && WIFEXITED(End.status) && WEXITSTATUS(End.status) == 0);
}

std::string endhow(const LinkEnd& End) {
  if (!outside(End)) return {};
  std::string line = stepln(endby(End.status), End.link);
  line.pop_back();  // the line end
  return line;
}

LinkEnd runlk1(const std::vector<std::string>& Args, const std::string& Dir) {
  LinkEnd end;
  std::vector<char*> argv;
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The link waits on the pipe Go until the front end has noted what was at the
  // names of the step's job files before the step.
  int go[2];
  if (::pipe2(go, O_CLOEXEC) != 0) {
    std::fprintf(stderr, " Unable to start link 1: %s.\n", std::strerror(errno));
    return end;
  }
  std::fflush(nullptr);
  const pid_t fe = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(go[1]);
    // The link learns of the front end's death: the system sends it TERM
    // when the front end ends (killed outright, say), and the setting stays
    // across the exec from link to link, so whichever link runs stops as
    // for TERM.  A front end gone before the setting took is seen at once.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != fe) ::_exit(1);
    // The link's lock on the log (a record lock stays across exec): a
    // second job refused while a link outlives a killed front end names
    // the link.
    loglock(LogByLink);
    if (installed) {
      for (int s : stops)
        if (caught[s]) sigaction(s, &oldact[s], nullptr);
      for (int s : writes) sigaction(s, &oldact[s], nullptr);
      sigprocmask(SIG_SETMASK, &oldmask, nullptr);
    }
    char c;
    while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::execv(argv[0], argv.data());
    int err = errno;
    std::fprintf(stderr, " Unable to start link 1 \"%s\": %s.\n", argv[0], std::strerror(err));
    ::_exit(127);
  }
  ::close(go[0]);
  if (pid < 0) {
    std::fprintf(stderr, " Unable to start link 1: %s.\n", std::strerror(errno));
    ::close(go[1]);
    return end;
  }
  child = pid;
  const std::vector<FileSeen> before = seefil(jobnam(Dir, pid));
  ::close(go[1]);

  // Wait for the end, leaving the process to be reaped, so that its last
  // program can still be read.
  siginfo_t si;
  int r;
  {
    StopOpen open;
    while ((r = ::waitid(P_PID, static_cast<id_t>(pid), &si, WEXITED | WNOWAIT)) != 0 && errno == EINTR) {
    }
  }
  if (r == 0) end.link = lnknum(pid);
  child = 0;
  int status = 0;
  while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r == pid) end.status = status;
  // The normal end of a step deletes its input copy; an exit with 0 that
  // left it came before the step's end, and only that end gives UncStatus.
  struct stat cst;
  const bool copyleft = Args.size() > 1 && ::lstat(Args[1].c_str(), &cst) == 0;
  const int code = r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.unended = code == 0 && copyleft;
  end.unconv = code == UncStatus && !copyleft;
  // A program that is no link ran last (a wrapper of a link through env,
  // an interpreter): the link is the one the step started last, which the
  // read-write file the step made still names.
  if (outside(end) && end.link == 0 && dropping(before.front())) end.link = jobcur(before.front().name);
  // A stop signal that came once the step had ended normally (its input
  // copy deleted) finds the files of the step as that end left them.
  const bool normal = (code == 0 && !copyleft) || end.unconv;
  if (outside(end) || (stopsig != 0 && !normal)) {
    // A link killed outright (or ended by an exit that its runtime did not
    // see) leaves the files it made beside the job files (listed in the
    // read-write file); they go with a read-write file that is about to be
    // deleted.
    if (dropping(before.front())) jobxgone(before.front().name);
    dropfil(before);
  }
  return end;
}

}  // namespace mrv
