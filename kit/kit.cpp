#include "kit/kit.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>
#include <vector>

#include "kit/hosts.h"
#include "kit/proto.h"
#include "sys/env.h"
#include "sys/stop.h"

namespace mrv::kit {

namespace {

// The connection of this process to the server.
struct Client {
  bool on = false;
  bool worker = false;
  int fd = -1;
  pid_t owner = 0;   // the process that holds fd
  pid_t master = 0;  // the process that started the kit
  pid_t server = 0;
  std::string dir, sock;
  std::string shm;  // Open MPI's shared-memory files (a run under mpirun)
  int wait = 0;
  int workers = 0;
  std::uint64_t job = 0;  // the identity the server knows the job's clients by
  bool mpi = false;       // the server runs under mpirun (server: the id of mpirun's keeper)
};
Client C;

EvalFn evtab[9] = {};

// The cap of a message that the next server takes (kitcap).
std::uint64_t framecap = MaxMsg;
// The cap of the running kit, for the messages of this process: the
// master's from kitstart, a worker's from the process that forked it.
std::uint64_t runcap = MaxMsg;

int envint(const char* Name) {
  long v = get_envint(Name);
  return v > 0 && v < 1000000 ? static_cast<int>(v) : 0;
}

std::string trimmed(std::string_view S) {
  while (!S.empty() && (S.back() == ' ' || S.back() == '\0')) S.remove_suffix(1);
  return std::string(S);
}

[[noreturn]] void fail(const std::string& Msg) { gfail("Tuple space: " + Msg); }

// Connects to the server's socket, checks that the peer is of this user and
// greets it with the job's identity.
int dial(const std::string& Sock, std::uint64_t Job) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, Sock.c_str(), Sock.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  ucred cr{};
  socklen_t len = sizeof cr;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cr, &len) != 0 || cr.uid != ::geteuid() ||
      !sendframe(fd, OpHello, hello(Job))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The connection of the calling process.  A process forked from the master
// or a worker must not share its parent's connection (their frames would
// mix): it drops its copy and dials the server itself.
int conn() {
  if (!C.on) fail("the kit is not running.");
  if (C.owner != ::getpid()) {
    if (C.fd >= 0) ::close(C.fd);
    C.fd = dial(C.sock, C.job);
    C.owner = ::getpid();
    C.worker = false;
    if (C.fd < 0) fail("cannot reach the server (" + C.sock + "): " + std::strerror(errno) + ".");
  }
  return C.fd;
}

// The connection closed under the caller.  A worker's leads to the process
// that forked it (on a worker host, the host; else the server): it cannot
// tell which has ended, and the master, which waits on the server, names
// the one that did.  So a worker says only what it knows.
[[noreturn]] void closed() {
  if (C.worker && C.owner == ::getpid())
    fail("worker process " + std::to_string(::getpid()) + " lost its connection to the kit; it ends.");
  fail("the server has ended.");
}

void request(std::uint8_t Op, std::string_view Body) {
  if (!sendframe(conn(), Op, Body)) closed();
}

}  // namespace

namespace {
// Writes one frame, its body made of Parts.
bool sendpieces(int Fd, std::uint8_t Code, const std::vector<std::string_view>& Parts) {
  std::size_t body = 0;
  for (std::string_view p : Parts) body += p.size();
  std::uint32_t len = static_cast<std::uint32_t>(body + 1);
  char head[5];
  std::memcpy(head, &len, 4);
  head[4] = static_cast<char>(Code);
  std::vector<iovec> v;
  v.reserve(Parts.size() + 1);
  v.push_back({head, 5});
  for (std::string_view p : Parts)
    if (!p.empty()) v.push_back({const_cast<char*>(p.data()), p.size()});
  msghdr m{};
  m.msg_iov = v.data();
  m.msg_iovlen = v.size();
  std::size_t left = 5 + body;
  while (left > 0) {
    ssize_t n = ::sendmsg(Fd, &m, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    left -= static_cast<std::size_t>(n);
    while (m.msg_iovlen > 0 && static_cast<std::size_t>(n) >= m.msg_iov[0].iov_len) {
      n -= static_cast<ssize_t>(m.msg_iov[0].iov_len);
      ++m.msg_iov;
      --m.msg_iovlen;
    }
    if (m.msg_iovlen > 0) {
      m.msg_iov[0].iov_base = static_cast<char*>(m.msg_iov[0].iov_base) + n;
      m.msg_iov[0].iov_len -= static_cast<std::size_t>(n);
    }
  }
  return true;
}
}  // namespace

bool frames(std::uint8_t Code, const std::vector<std::string_view>& Parts,
            const std::function<bool(std::uint8_t, const std::vector<std::string_view>&)>& Each) {
  std::uint64_t total = 0;
  for (std::string_view p : Parts) total += p.size();
  if (total <= FrameBody) return Each(Code, Parts);
  // The next N bytes of the parts, appended to F as views.
  std::vector<std::string_view> f;
  std::size_t pi = 0, off = 0;
  auto next = [&](std::uint64_t N) {
    while (N > 0 && pi < Parts.size()) {
      const std::string_view p = Parts[pi];
      const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(N, p.size() - off));
      if (k > 0) f.push_back(p.substr(off, k));
      off += k;
      N -= k;
      if (off == p.size()) {
        ++pi;
        off = 0;
      }
    }
  };
  char head[8];
  std::memcpy(head, &total, 8);
  f.assign(1, std::string_view(head, 8));
  next(FrameBody - 8);
  std::uint64_t left = total - (FrameBody - 8);
  if (!Each(More, f)) return false;
  for (; left > FrameBody; left -= FrameBody) {
    f.clear();
    next(FrameBody);
    if (!Each(More, f)) return false;
  }
  f.clear();
  next(left);
  return Each(Code, f);
}

bool sendparts(int Fd, std::uint8_t Code, const std::vector<std::string_view>& Parts) {
  return frames(Code, Parts, [&](std::uint8_t C, const std::vector<std::string_view>& B) { return sendpieces(Fd, C, B); });
}

bool sendframe(int Fd, std::uint8_t Code, std::string_view Body) { return sendparts(Fd, Code, {Body}); }

int Joiner::add(std::uint8_t Code, std::string_view F, std::uint64_t Cap) {
  if (want == 0) {
    if (Code != More) {
      body.assign(F.data(), F.size());
      return 1;
    }
    std::uint64_t n = 0;
    if (F.size() < 8) return -1;
    std::memcpy(&n, F.data(), 8);
    F.remove_prefix(8);
    if (n <= FrameBody || n > Cap || F.size() >= n) return -1;
    want = n;
    got = 0;
    skip = false;
    name.clear();
    body.clear();
    try {
      body.reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
      skip = true;
      name = std::string(tname(F));
      std::string().swap(body);
    }
  }
  got += F.size();
  if (got > want || (Code == More && got == want)) return -1;
  const bool first = got == F.size();
  if (!skip) body.append(F);
  if (Code != More) {
    if (got != want) return -1;
    want = 0;
    if (!skip) return 1;
  }
  return skip && first ? 2 : 0;
}

std::string nomem(std::string_view Name, std::uint64_t Bytes) {
  return "the server had no memory for the tuple \"" + trimmed(Name) + "\" of " + std::to_string(Bytes) +
         " bytes (run the job without the kit's workers, MORVA_KITWORKERS=0, or with less working memory, "
         "Memory= or MORVA_MEMORY)";
}

namespace {
bool readall(int Fd, char* P, std::size_t N) {
  while (N > 0) {
    ssize_t n = ::read(Fd, P, N);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    P += n;
    N -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

bool takesome(int Fd, std::string& In) {
  char buf[65536];
  for (int k = 0; k < 64; ++k) {
    ssize_t n;
    while ((n = ::recv(Fd, buf, sizeof buf, MSG_DONTWAIT)) < 0 && errno == EINTR) {
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    In.append(buf, static_cast<std::size_t>(n));
    if (n < static_cast<ssize_t>(sizeof buf)) return true;
  }
  return true;
}

namespace {

// Takes a tuple as its bytes arrive and stores its fields into the formal
// fields of F as receive does (wire.h), an array's data straight from the
// frames into the caller's array: a long tuple is never held whole in the
// receiving process.  It checks what parse checks.
class Taker {
 public:
  Taker(const Field* F, std::size_t NF) : f_(F), nf_(NF) {}
  void feed(std::string_view B) {
    while (!B.empty() && !bad_) {
      if (st_ == St::Data) {
        data(B);
      } else if (st_ == St::Done) {
        bad_ = true;
      } else {
        const std::size_t k = std::min(B.size(), need_ - head_.size());
        head_.append(B.data(), k);
        B.remove_prefix(k);
        if (head_.size() == need_) step();
      }
    }
  }
  bool done() const { return !bad_ && st_ == St::Done; }

 private:
  enum class St { NameLen, Name, Count, Head, Value, Data, Done };
  const Field* f_;
  std::size_t nf_;
  St st_ = St::NameLen;
  std::size_t need_ = 2;  // bytes of the stage's head_
  std::string head_;
  bool bad_ = false;
  std::uint16_t count_ = 0;
  std::size_t i_ = 0;  // the field being read
  std::uint64_t left_ = 0, room_ = 0;
  char* dst_ = nullptr;

  void next(St S, std::size_t Need) {
    st_ = S;
    need_ = Need;
    head_.clear();
  }
  // The next field, or the end.
  void field() {
    if (i_ == count_)
      next(St::Done, 0);
    else
      next(St::Head, 6);
  }
  const Field* formal() const { return i_ < nf_ && f_[i_].formal ? &f_[i_] : nullptr; }
  void step() {
    switch (st_) {
      case St::NameLen: {
        std::uint16_t ln = 0;
        std::memcpy(&ln, head_.data(), 2);
        return ln == 0 ? next(St::Count, 2) : next(St::Name, ln);
      }
      case St::Name:
        return next(St::Count, 2);
      case St::Count:
        std::memcpy(&count_, head_.data(), 2);
        i_ = 0;
        return field();
      case St::Head: {
        const auto ty = static_cast<std::uint8_t>(head_[0]);
        const auto isformal = static_cast<std::uint8_t>(head_[1]);
        int4 n = 0;
        std::memcpy(&n, head_.data() + 2, 4);
        const std::size_t size = tysize(ty);
        const bool arr = ty == static_cast<std::uint8_t>(Ty::IntArr) || ty == static_cast<std::uint8_t>(Ty::LogArr) ||
                         ty == static_cast<std::uint8_t>(Ty::RealArr);
        if (size == 0 || isformal > 1 || n < 0 || (!arr && n != 1)) {
          bad_ = true;
          return;
        }
        if (isformal == 1) {
          ++i_;
          return field();
        }
        if (!arr) return next(St::Value, size);
        const Field* f = formal();
        if (f != nullptr && f->got != nullptr) *f->got = n;
        left_ = static_cast<std::uint64_t>(n) * size;
        room_ = f != nullptr && tysize(static_cast<std::uint8_t>(f->ty)) == size
                    ? static_cast<std::uint64_t>(std::min(n, std::max(f->n, int4{0}))) * size
                    : 0;
        dst_ = f != nullptr ? static_cast<char*>(f->dst) : nullptr;
        next(St::Data, 0);
        if (left_ == 0) {
          ++i_;
          field();
        }
        return;
      }
      case St::Value: {
        const Field* f = formal();
        if (f != nullptr && (f->ty == Ty::Int || f->ty == Ty::Real) && tysize(static_cast<std::uint8_t>(f->ty)) == need_)
          std::memcpy(f->dst, head_.data(), need_);
        ++i_;
        return field();
      }
      default:
        return;
    }
  }
  void data(std::string_view& B) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(B.size(), left_));
    const std::size_t c = static_cast<std::size_t>(std::min<std::uint64_t>(k, room_));
    if (c > 0) {
      std::memcpy(dst_, B.data(), c);
      dst_ += c;
      room_ -= c;
    }
    left_ -= k;
    B.remove_prefix(k);
    if (left_ == 0) {
      ++i_;
      field();
    }
  }
};

}  // namespace

std::string hello(std::uint64_t Job) {
  std::string b(12, '\0');
  const std::uint32_t v = KitWire;
  std::memcpy(b.data(), &v, 4);
  std::memcpy(b.data() + 4, &Job, 8);
  return b;
}
bool hellook(std::string_view Body, std::uint64_t Job) {
  std::uint32_t v = 0;
  std::uint64_t j = 0;
  if (Body.size() != 12) return false;
  std::memcpy(&v, Body.data(), 4);
  std::memcpy(&j, Body.data() + 4, 8);
  return v == KitWire && j == Job;
}

int kitworkers() {
  if (C.on) return C.workers;
  if (int n = envint("MORVA_KITWORKERS"); n > 0) return n;
  // Worker hosts named and no count: one worker a machine.
  const std::string f = hostfile();
  const int h = f.empty() ? 0 : hostcount(f);
  return h > 0 ? h : 0;
}
int kitwait() { return C.on ? C.wait : envint("MORVA_KITWAIT"); }

void kitevreg(int Kind, EvalFn Fn) {
  if (Kind >= 1 && Kind <= 8) evtab[Kind] = Fn;
}
bool kitevals() {
  for (int k = 1; k <= 8; ++k)
    if (evtab[k]) return true;
  return false;
}
EvalFn evalfn(int Kind) { return Kind >= 1 && Kind <= 8 ? evtab[Kind] : nullptr; }

bool kiton() { return C.on; }
bool kitworker() { return C.on && C.worker && C.owner == ::getpid(); }
const std::string& kitdir() { return C.dir; }
int kitserver() { return C.on ? C.server : 0; }

void kitcap(long Bytes) { framecap = Bytes < 1 ? MaxMsg : static_cast<std::uint64_t>(Bytes) + 65536; }

namespace {

// Waits up to Ms milliseconds for child Pid to end; true when it has.
bool waitend(pid_t Pid, int Ms) {
  for (int i = 0; i <= Ms / 5; ++i) {
    pid_t r = ::waitpid(Pid, nullptr, WNOHANG);
    if (r == Pid || (r < 0 && errno != EINTR)) return true;
    timespec ts{0, 5000000};
    ::nanosleep(&ts, nullptr);
  }
  return false;
}

// Removes a directory this process made (mkdtemp) with what is in it;
// nothing when Dir is empty.  Links inside are removed, never followed.
void rmtree(const std::string& Dir) {
  if (Dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(Dir, ec);
}

// A private directory for Open MPI's shared-memory files: in /dev/shm
// where the system has it (memory, not a disk), else none ("").
std::string shmdir() {
  struct stat st {};
  if (::stat("/dev/shm", &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  std::string t = "/dev/shm/mrvkit-XXXXXX";
  if (!::mkdtemp(t.data())) return {};
  return t;
}

// The keeper of a run under mpirun: a child of the link that starts mpirun
// (its own child) and, once mpirun has ended, however it ended, removes the
// run's directories: the socket's directory Dir, where Open MPI also keeps
// its session files (TMPDIR), and Shm, its shared-memory files.  Killed
// outright, mpirun and the processes it started can remove none of them,
// and neither can a link killed outright: the keeper outlives both for
// that.  It asks mpirun to end when it is asked to (TERM, INT, HUP, QUIT;
// the link's death sends it TERM) and kills it 10 seconds later.  Ends with
// mpirun's status (128 + the signal of a signalled one).
[[noreturn]] void keeper(pid_t Link, std::vector<char*>& Argv, const std::string& Dir, const std::string& Shm) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != Link) ::_exit(127);
  sigset_t w;
  ::sigemptyset(&w);
  for (int sg : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD}) ::sigaddset(&w, sg);
  ::sigprocmask(SIG_SETMASK, &w, nullptr);
  const pid_t me = ::getpid();
  const pid_t m = ::fork();
  if (m == 0) {
    // mpirun ends its run when the keeper dies, whatever ends it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != me) ::_exit(127);
    ::setenv("TMPDIR", Dir.c_str(), 1);
    ::setenv("OMPI_MCA_btl_vader_backing_directory", (Shm.empty() ? Dir : Shm).c_str(), 1);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int nul = ::open("/dev/null", O_RDONLY);
    if (nul >= 0) ::dup2(nul, 0);
    ::execv(Argv[0], Argv.data());
    ::_exit(127);
  }
  int ws = 0;
  if (m > 0) {
    bool asked = false;
    timespec t0{};
    for (;;) {
      if (::waitpid(m, &ws, WNOHANG) == m) break;
      timespec tick{0, 100000000};
      siginfo_t si;
      const int sg = ::sigtimedwait(&w, &si, &tick);
      timespec now{};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      if (sg > 0 && sg != SIGCHLD && !asked) {
        ::kill(m, SIGTERM);
        asked = true;
        t0 = now;
      }
      if (asked && now.tv_sec - t0.tv_sec >= 10) ::kill(m, SIGKILL);
    }
  }
  rmtree(Dir);
  rmtree(Shm);
  ::_exit(m < 0 ? 127 : WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws));
}

// The children of process Pid now.
std::vector<pid_t> kidpids(pid_t Pid) {
  std::vector<pid_t> v;
  const std::string p = std::to_string(Pid);
  std::ifstream in("/proc/" + p + "/task/" + p + "/children");
  for (long k; in >> k;) v.push_back(static_cast<pid_t>(k));
  return v;
}

// Whether process Pid has ended (a zombie, not yet reaped, has).
bool ended(pid_t Pid) {
  std::ifstream in("/proc/" + std::to_string(Pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return true;
  const std::size_t r = line.rfind(')');
  return r == std::string::npos || line.size() < r + 3 || line[r + 2] == 'Z' || line[r + 2] == 'X';
}

// The processes of the run on this machine that mpirun has started (the
// kit's program; the server and the worker hosts of this machine), with
// their rank, added to Seen as they appear.  A process of Seen that has
// ended is returned (0: none): while the run starts, a process that ends
// holds every other one in MPI's start for good (mpirun runs with
// --enable-recovery), so it must be noticed here.
pid_t startgone(pid_t Keeper, std::vector<std::pair<pid_t, int>>& Seen) {
  for (const auto& [pid, rank] : Seen)
    if (ended(pid)) return pid;
  for (pid_t m : kidpids(Keeper))
    for (pid_t k : kidpids(m)) {
      bool known = false;
      for (const auto& s : Seen) known = known || s.first == k;
      if (known) continue;
      std::ifstream cmd("/proc/" + std::to_string(k) + "/cmdline");
      std::string c((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
      if (c.find("mrvkit.exe") == std::string::npos) continue;
      std::ifstream env("/proc/" + std::to_string(k) + "/environ");
      std::string e((std::istreambuf_iterator<char>(env)), std::istreambuf_iterator<char>());
      const std::size_t at = e.find(std::string("OMPI_COMM_WORLD_RANK="));
      if (at == std::string::npos) continue;
      Seen.emplace_back(k, std::atoi(e.c_str() + at + 21));
    }
  return 0;
}

// Starts the kit's run on the worker hosts of host file Hosts (Machines
// machines) under mpirun, through its keeper (above): rank 0, on this
// machine, is the tuple server and binds the socket Sock in Dir; the link
// connects to it as its master.  Open MPI's shared-memory files go to Shm
// (Dir when empty).  The keeper's process id, or 0 after Refuse has said
// why.
template <class Refuse>
pid_t mpistart(const std::string& Hosts, int Machines, const std::string& Dir, const std::string& Shm,
               const std::string& Sock, std::uint64_t Job, int Wait, int& Fd, Refuse refuse) {
  const std::string mpirun = mpirunpath();
  if (mpirun.empty()) return refuse("this build has no transport across machines (built without Open MPI)"), 0;
  const std::string prog = kitprogram();
  if (prog.empty()) return refuse("the kit's program mrvkit.exe is not found along MORVA_EXEDIR or beside this one"), 0;
  const std::string mid = machineid();
  if (mid.empty()) return refuse("this machine's boot id cannot be read"), 0;
  char full[PATH_MAX], pfull[PATH_MAX];
  if (!::realpath(Hosts.c_str(), full) || !::realpath(prog.c_str(), pfull))
    return refuse("the host file " + Hosts + " cannot be resolved: " + std::strerror(errno)), 0;
  char jobhex[17];
  std::snprintf(jobhex, sizeof jobhex, "%016llx", static_cast<unsigned long long>(Job));
  std::vector<std::string> w = {mpirun,          "--hostfile", full, "--map-by", "node", "--oversubscribe",
                                "--enable-recovery", "-np", std::to_string(Machines)};
  // The job's settings reach the processes on every machine.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "MORVA_", 6) == 0) {
      const char* eq = std::strchr(*e, '=');
      if (eq) w.insert(w.end(), {std::string("-x"), std::string(*e, static_cast<std::size_t>(eq - *e))});
    }
  w.insert(w.end(), {pfull, Dir, jobhex, std::to_string(::getpid()), mid, std::to_string(Wait),
                     std::to_string(framecap)});
  std::vector<char*> argv;
  for (std::string& x : w) argv.push_back(x.data());
  argv.push_back(nullptr);
  const pid_t me = ::getpid();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return refuse(std::string("fork failed: ") + std::strerror(errno)), 0;
  if (pid == 0) keeper(me, argv, Dir, Shm);
  // Ends the keeper (and so mpirun) of a run that did not start.
  auto stop = [&] {
    ::kill(pid, SIGTERM);
    if (!waitend(pid, 25000)) {
      ::kill(pid, SIGKILL);
      waitend(pid, 10000);
    }
  };
  // The server binds its socket when it has started on every machine.
  // Looked for every 5 ms, as are the processes of the run on this
  // machine: one that ends before the link has seen it is found by the
  // deadline alone.
  std::vector<std::pair<pid_t, int>> seen;
  for (int i = 0; i < 120 * 200; ++i) {
    Fd = dial(Sock, Job);
    if (Fd >= 0) return pid;
    int ws = 0;
    if (::waitpid(pid, &ws, WNOHANG) == pid) {
      refuse("the run of the worker hosts ended at its start (mpirun's status " +
             std::to_string(WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws)) + "; its messages are above)");
      return 0;
    }
    if (const pid_t gone = startgone(pid, seen); gone > 0) {
      int rank = 0;
      for (const auto& [p, r] : seen)
        if (p == gone) rank = r;
      stop();
      refuse((rank == 0 ? std::string("the tuple server") : "the worker host " + std::to_string(rank)) +
             " on this machine (process " + std::to_string(gone) + ") ended while the run started");
      return 0;
    }
    timespec ts{0, 5000000};
    ::nanosleep(&ts, nullptr);
  }
  stop();
  refuse("the worker hosts did not start within 120 seconds");
  return 0;
}

}  // namespace

bool kitstart() {
  if (C.on) return true;
  auto refuse = [](const std::string& Why) {
    gprterr(("Tuple space: cannot start the kit: " + Why + ".").c_str());
    return false;
  };
  // Worker hosts on other machines, when a host file names them.
  const std::string hosts = hostfile();
  if (!hosts.empty())
    if (const std::string bad = hostbad(hosts); !bad.empty())
      return refuse("the host file \"" + hosts + "\" (MORVA_KITHOSTS) " + bad);
  const int machines = hosts.empty() ? 0 : hostcount(hosts);
  // The socket's directory: made by mkdtemp, so new, private (0700) and
  // ours; checked again without following a link before it is used.
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/' && std::strlen(t) < 60) base = t;
  std::string tmpl = base + "/mrvkit-XXXXXX";
  if (!::mkdtemp(tmpl.data())) return refuse("no directory for the socket under " + base + ": " + std::strerror(errno));
  std::string dir = tmpl, sock = dir + "/ts";
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 0777) != 0700) {
    ::rmdir(dir.c_str());
    return refuse("the socket directory " + dir + " is not private");
  }
  const std::uint64_t job = newjob();
  const int wait = envint("MORVA_KITWAIT");
  int cfd = -1;
  pid_t pid = 0;
  std::string shm;
  if (machines > 0) {
    shm = shmdir();
    pid = mpistart(hosts, machines, dir, shm, sock, job, wait, cfd, refuse);
    if (pid == 0) {
      rmtree(dir);
      rmtree(shm);
      return false;
    }
  } else {
    int lfd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, sock.c_str(), sock.size() + 1);
    if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lfd, 64) != 0) {
      std::string why = std::strerror(errno);
      if (lfd >= 0) ::close(lfd);
      ::unlink(sock.c_str());
      ::rmdir(dir.c_str());
      return refuse("no socket " + sock + ": " + why);
    }
    // The master's connection waits in the queue until the server takes it
    // as its first: the server knows its master from the start.
    cfd = dial(sock, job);
    if (cfd < 0) {
      ::close(lfd);
      ::unlink(sock.c_str());
      ::rmdir(dir.c_str());
      return refuse("cannot reach the new socket");
    }
    std::fflush(nullptr);
    pid = ::fork();
    if (pid < 0) {
      std::string why = std::strerror(errno);
      ::close(cfd);
      ::close(lfd);
      ::unlink(sock.c_str());
      ::rmdir(dir.c_str());
      return refuse("fork failed: " + why);
    }
    if (pid == 0) {
      ::close(cfd);
      serve(lfd, dir, sock, wait, framecap, job);
    }
    ::close(lfd);
  }
  const int workers = kitworkers();
  runcap = framecap;
  C.on = true;
  C.worker = false;
  C.fd = cfd;
  C.owner = C.master = ::getpid();
  C.server = pid;
  C.dir = dir;
  C.shm = shm;
  C.sock = sock;
  C.wait = wait;
  C.job = job;
  C.mpi = machines > 0;
  C.workers = workers;
  static bool registered = false;
  if (!registered) std::atexit(kitstop);
  registered = true;
  return true;
}

void kitstop() {
  if (!C.on || ::getpid() != C.master || C.owner != C.master) return;
  ::close(C.fd);
  C.fd = -1;
  // The server ends on the closed connection; it is given ten seconds.
  // mpirun, asked to end (through its keeper), ends its processes on every
  // machine itself: it is killed only when it does not.
  bool gone = waitend(C.server, 10000);
  if (!gone && C.mpi) {
    ::kill(C.server, SIGTERM);
    gone = waitend(C.server, 10000);
  }
  if (!gone) {
    ::kill(C.server, SIGKILL);
    while (::waitpid(C.server, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // A server that was killed could not remove its socket, nor Open MPI
  // its files.
  rmtree(C.dir);
  rmtree(C.shm);
  C = Client{};
}

namespace {
// Sends a tuple or template straight from the caller's arrays.  One longer
// than the job's cap would end the connection at the server: it is refused
// here, with its size and what avoids it.
void sendtuple(int Op, std::string_view Name, const Field* F, std::size_t NF, bool Template) {
  std::string own;
  std::vector<std::string_view> parts;
  encparts(Name, F, NF, Template, own, parts);
  std::uint64_t bytes = 0;
  for (std::string_view p : parts) bytes += p.size();
  if (bytes > runcap)
    fail("the tuple \"" + trimmed(Name) + "\" of " + std::to_string(bytes) +
         " bytes is larger than the kit carries for this job, " + std::to_string(runcap) +
         " bytes (the working memory and 65536 bytes); give the job more working memory (Memory= or "
         "MORVA_MEMORY) or run it without the kit's workers (MORVA_KITWORKERS=0).");
  if (!sendparts(conn(), static_cast<std::uint8_t>(Op), parts)) closed();
}
}  // namespace

void outv(std::string_view Name, const Field* F, std::size_t NF) { sendtuple(OpOut, Name, F, NF, false); }

bool getv(int Op, std::string_view Name, const Field* F, std::size_t NF) {
  sendtuple(Op, Name, F, NF, true);
  const int fd = conn();
  // The server enforces the deadline; this one only guards against a
  // server that stopped answering.
  if (C.wait > 0) {
    pollfd p{fd, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, (C.wait + 10) * 1000)) < 0 && errno == EINTR) {
    }
    if (r == 0) fail("no answer from the server in " + std::to_string(C.wait + 10) + " seconds.");
  }
  // The reply.  A long one (a tuple of several frames) is taken into the
  // formal fields as its frames arrive.
  std::uint8_t code = 0;
  std::string body;
  Taker take(F, NF);
  std::uint64_t want = 0, got = 0;
  for (;;) {
    char head[5];
    if (!readall(fd, head, 5)) closed();
    std::uint32_t len = 0;
    std::memcpy(&len, head, 4);
    if (len < 1 || len > FrameBody + 1) closed();
    code = static_cast<std::uint8_t>(head[4]);
    body.resize(len - 1);
    if (!readall(fd, body.data(), len - 1)) closed();
    if (want == 0 && code != More) break;  // a reply of one frame
    std::string_view b = body;
    if (want == 0) {
      if (b.size() < 8) closed();
      std::memcpy(&want, b.data(), 8);
      b.remove_prefix(8);
      if (want <= FrameBody || want > runcap) closed();
    }
    got += b.size();
    if (got > want || (code == More && got == want)) closed();
    take.feed(b);
    if (code == More) continue;
    if (got != want || code != Found || !take.done()) fail("a malformed tuple \"" + trimmed(Name) + "\" arrived.");
    return true;
  }
  std::string name = trimmed(Name);
  switch (code) {
    case Found: {
      TupleView v;
      if (!parse(body, v)) fail("a malformed tuple \"" + name + "\" arrived.");
      receive(v, F, NF);
      return true;
    }
    case None:
      return false;
    case Late:
      fail("no tuple \"" + name + "\" arrived within " + std::to_string(C.wait) + " seconds.");
    case Lost:
      if (!body.empty()) fail(body + "; no tuple \"" + name + "\" can come.");
      fail("a worker ended abnormally; no tuple \"" + name + "\" can come.");
    default:
      fail("the server refused the template \"" + name + "\".");
  }
}

void out(std::string_view Name, std::initializer_list<Field> F) { outv(Name, F.begin(), F.size()); }
void in(std::string_view Name, std::initializer_list<Field> F) { getv(OpIn, Name, F.begin(), F.size()); }
void rd(std::string_view Name, std::initializer_list<Field> F) { getv(OpRd, Name, F.begin(), F.size()); }
bool inp(std::string_view Name, std::initializer_list<Field> F) { return getv(OpInp, Name, F.begin(), F.size()); }
bool rdp(std::string_view Name, std::initializer_list<Field> F) { return getv(OpRdp, Name, F.begin(), F.size()); }

void eval(std::string_view Name, int Kind, int A1, int A2, int A3) {
  std::string body;
  for (int v : {Kind, A1, A2, A3}) {
    int4 w = v;
    body.append(reinterpret_cast<const char*>(&w), 4);
  }
  body.append(Name);
  request(OpEval, body);
}

void runworker(int Fd, EvalFn Fn, int A1, int A2, int A3) {
  runcap = framecap;  // the cap its server (or host) was given
  C.on = true;
  C.worker = true;
  C.fd = Fd;
  C.owner = ::getpid();
  C.master = 0;  // a worker never stops the kit
  int4 status = KitErr;
  try {
    status = Fn(A1, A2, A3);
  } catch (const ErrorEnd&) {
    status = KitErr;  // abandoned: its message is printed
  } catch (...) {
    status = KitErr;
  }
  std::fflush(nullptr);
  sendframe(Fd, OpRet, std::string_view(reinterpret_cast<const char*>(&status), 4));
  ::_exit(0);
}

}  // namespace mrv::kit
