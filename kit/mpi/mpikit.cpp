/*
 * Runs the kit across MPI ranks. mpikit starts MPI; rank 0 checks that it is on the job's machine,
 * binds the private socket and hands a Hub to serve, while every other rank runs HostRun's endless
 * loop. Net carries nonblocking MPI messages, each prefixed with hello(job), which recv checks as
 * its first 12 bytes. Hub turns what hosts send into Remote events that the server pulls through
 * next, and marks hosts lost on silence, process end or a foreign job. HostRun forks workers when
 * the server sends an eval and relays their frames as TReq, their ends as TEnd and the server's
 * TReply frames back to them.
 */
#include "kit/mpi/mpikit.h"

#define OMPI_SKIP_MPICXX 1
#include <mpi.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/hosts.h"
#include "kit/kit.h"
#include "kit/proto.h"

namespace mrv::kit {

namespace {

using Clock = std::chrono::steady_clock;

// Messages between the server (rank 0) and the hosts.
enum Tag : int {
  THello = 1,  // host: u32 process id, machine id, blank, host name
  TEval,       // server: i32 worker, the eval body
  TReq,        // host: i32 worker, u8 operation, the frame's body
  TReply,      // server: i32 worker, u8 reply code, the frame's body
  TEnd,        // host: i32 worker, u8 1 when it exited by itself with status 0
  TAlive,      // both ways, every second
  TStop,       // server: end
};
// Each side sends TAlive every Beat; a peer heard from for longer than Silence is given up.
constexpr auto Beat = std::chrono::seconds(1);
constexpr auto Silence = std::chrono::seconds(10);

// Writes V's four bytes in this machine's byte order, and get32 reads them back the same way, so
// both ends must share that order.
void put32(std::string& B, std::int32_t V) { B.append(reinterpret_cast<const char*>(&V), 4); }
// Returns 0 when fewer than four bytes lie at At, so a short payload reads as worker 0 or process
// 0 instead of reading past the end.
std::int32_t get32(const std::string& B, std::size_t At) {
  std::int32_t v = 0;
  if (B.size() >= At + 4) std::memcpy(&v, B.data() + At, 4);
  return v;
}

// Messages over MPI, each with the wire's version and the job's identity
// in front; sends do not wait.
struct Net {
  // Must be set before the first send or recv, since every header is made and checked with it.
  std::uint64_t job = 0;
  // Each pending Isend together with the buffer it reads from; the unique_ptr keeps that buffer at
  // a fixed address while the vector grows, until MPI_Test reports the send done.
  std::vector<std::pair<MPI_Request, std::unique_ptr<std::string>>> pend;

  void send(int To, int T, std::string_view Payload) {
    auto b = std::make_unique<std::string>(hello(job));
    b->append(Payload);
    MPI_Request r;
    MPI_Isend(b->data(), static_cast<int>(b->size()), MPI_BYTE, To, T, MPI_COMM_WORLD, &r);
    pend.emplace_back(r, std::move(b));
  }
  // Sends only advance here, which recv and drain both call; a side that stops calling them leaves
  // its sends pending.
  void progress() {
    for (auto it = pend.begin(); it != pend.end();) {
      int done = 0;
      MPI_Test(&it->first, &done, MPI_STATUS_IGNORE);
      it = done ? pend.erase(it) : it + 1;
    }
  }
  // The next message, without waiting.  Ours: of this version and job.
  bool recv(int& From, int& T, std::string& Payload, bool& Ours) {
    progress();
    int flag = 0;
    MPI_Status st;
    // Probes before receiving so that the message's size is known and the buffer is made exactly
    // that large.
    MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &st);
    if (!flag) return false;
    int n = 0;
    MPI_Get_count(&st, MPI_BYTE, &n);
    std::string b(static_cast<std::size_t>(n), '\0');
    MPI_Recv(b.data(), n, MPI_BYTE, st.MPI_SOURCE, st.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    From = st.MPI_SOURCE;
    T = st.MPI_TAG;
    // A message from another version or job is still returned, with an empty payload, so that the
    // caller can refuse its sender.
    Ours = b.size() >= 12 && hellook(std::string_view(b).substr(0, 12), job);
    Payload = Ours ? b.substr(12) : std::string();
    return true;
  }
  // Lets the sends finish, for at most Ms milliseconds.
  void drain(int Ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(Ms);
    while (!pend.empty() && Clock::now() < end) {
      progress();
      ::usleep(1000);
    }
  }
};

// Signal 0 only tests for the process; every error but ESRCH (such as EPERM) counts it as still
// alive.
bool alive(pid_t Pid) { return ::kill(Pid, 0) == 0 || errno != ESRCH; }

// The server's side of the hosts.
struct Hub : Remote {
  struct Host {
    std::string name;
    pid_t pid = 0;
    bool here = false;  // on the server's machine
    bool lost = false;
    // Last time any message came from this host; look compares it with Silence.
    Clock::time_point seen;
  };
  Net net;
  std::string mid;
  // Indexed by MPI rank; entry 0 stands for the server itself and is skipped by every loop.
  std::vector<Host> host;  // by rank; 0 is the server's own
  std::map<int, int> where;  // worker number -> host
  std::deque<Event> q;
  Clock::time_point beat, looked;
  // Once set, stop aborts the whole run rather than ending it in order.
  bool anylost = false;

  int hosts() const override { return static_cast<int>(host.size()); }

  bool eval(int H, int Id, std::string_view Body) override {
    // Host 0 is refused because the server forks the workers of its own machine itself.
    if (H < 1 || H >= hosts() || host[H].lost) return false;
    std::string p;
    put32(p, Id);
    p.append(Body);
    net.send(H, TEval, p);
    where[Id] = H;
    return true;
  }

  void send(int Id, std::uint8_t Code, std::string_view Body) override {
    auto it = where.find(Id);
    // Frames for an unknown worker, or for one on a lost host, are dropped without a word.
    if (it == where.end() || host[it->second].lost) return;
    std::string p;
    put32(p, Id);
    p.push_back(static_cast<char>(Code));
    p.append(Body);
    net.send(it->second, TReply, p);
  }

  // Happens only once per host. With no THello yet, the body reads e.g. "the worker host 3 on
  // machine ? has stopped answering".
  void lose(int H, const std::string& What) {
    if (host[H].lost) return;
    host[H].lost = true;
    anylost = true;
    std::string name = host[H].name.empty() ? std::string("?") : host[H].name;
    std::string why = "the worker host " + std::to_string(H) + " on machine " + name;
    if (host[H].pid > 0) why += " (process " + std::to_string(host[H].pid) + ")";
    Event e;
    e.kind = Event::Lost;
    e.host = H;
    e.body = why + " " + What;
    std::fprintf(stderr, "Tuple space: %s.\n", e.body.c_str());
    q.push_back(std::move(e));
  }

  void look() {
    const auto now = Clock::now();
    if (now - beat >= Beat) {
      beat = now;
      for (int h = 1; h < hosts(); ++h)
        if (!host[h].lost) net.send(h, TAlive, {});
    }
    // Checks process liveness at most every 100 ms, since it costs a kill call per host.
    const bool check = now - looked >= std::chrono::milliseconds(100);
    if (check) looked = now;
    for (int h = 1; h < hosts(); ++h) {
      if (host[h].lost) continue;
      // The process id only means something on the server's own machine, so only such hosts get
      // this check; every other host is judged on silence alone.
      if (check && host[h].here && host[h].pid > 0 && !alive(host[h].pid))
        lose(h, "has ended");
      else if (now - host[h].seen > Silence)
        lose(h, "has stopped answering");
    }
    int from = 0, t = 0;
    std::string p;
    bool ours = false;
    // Takes at most 64 messages per call so that the server's loop soon gets its turn again.
    for (int k = 0; k < 64 && net.recv(from, t, p, ours); ++k) {
      // Messages from rank 0, from an unknown rank or from a lost host are ignored, so a lost host
      // never comes back.
      if (from < 1 || from >= hosts() || host[from].lost) continue;
      host[from].seen = Clock::now();
      if (!ours) {
        lose(from, "is of another version or job, and is refused");
        continue;
      }
      // The payload is the process id and then "machine-id hostname"; without a space the whole
      // rest becomes the name and here stays false.
      if (t == THello) {
        host[from].pid = get32(p, 0);
        const std::string rest = p.size() > 4 ? p.substr(4) : std::string();
        const std::size_t sp = rest.find(' ');
        host[from].here = sp != std::string::npos && rest.substr(0, sp) == mid;
        host[from].name = sp != std::string::npos ? rest.substr(sp + 1) : rest;
      } else if (t == TReq && p.size() >= 5) {
        Event e;
        e.kind = Event::Req;
        e.id = get32(p, 0);
        e.op = static_cast<std::uint8_t>(p[4]);
        e.body = p.substr(5);
        q.push_back(std::move(e));
      } else if (t == TEnd && p.size() >= 5) {
        Event e;
        e.kind = Event::End;
        e.id = get32(p, 0);
        e.normal = p[4] == 1;
        q.push_back(std::move(e));
      }
    }
  }

  // Looks again only when the queue is empty, so the events of one look are all handed out first.
  bool next(Event& E) override {
    if (q.empty()) look();
    if (q.empty()) return false;
    E = std::move(q.front());
    q.pop_front();
    return true;
  }

  // Short, so that the server relays remote frames and heartbeats promptly.
  int pollms() const override { return 2; }

  // Without a lost host, it sends TStop to each host and lets those sends finish for up to 5 s
  // before MPI_Finalize.
  void stop() override {
    // A lost host may never join the end of the run (a stopped process, a
    // machine gone): mpirun is asked to end every process at once.
    if (anylost) {
      std::fflush(nullptr);
      MPI_Abort(MPI_COMM_WORLD, 1);
    }
    for (int h = 1; h < hosts(); ++h) net.send(h, TStop, {});
    net.drain(5000);
    MPI_Finalize();
  }
};

// A worker host: forks the server's workers and carries their frames.
struct HostRun {
  // fd is this host's end of the socket pair to the forked worker; in holds bytes not yet forming
  // a whole frame.
  struct Worker {
    int fd = -1;
    pid_t pid = 0;
    std::string in;
    bool closed = false;
  };
  Net net;
  std::map<int, Worker> w;
  Clock::time_point seen = Clock::now(), beat = Clock::now();

  // Kills and reaps every worker. Only a TStop passes Finalize, so the other ways out skip
  // draining; _exit runs no destructors.
  [[noreturn]] void finish(bool Finalize) {
    for (auto& [id, x] : w)
      if (x.pid > 0) ::kill(x.pid, SIGKILL);
    for (auto& [id, x] : w)
      if (x.pid > 0)
        while (::waitpid(x.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    if (Finalize) {
      net.drain(5000);
      MPI_Finalize();
    }
    std::fflush(nullptr);
    ::_exit(0);
  }

  // Body is four i32 (kind, three arguments) and then the result name. Any failure is reported as
  // a TEnd with 0, so that the server counts the worker as failed.
  void fork1(int Id, const std::string& Body) {
    auto fail = [&] {
      std::string p;
      put32(p, Id);
      p.push_back(0);
      net.send(0, TEnd, p);
    };
    if (Body.size() < 16) return fail();
    std::int32_t a[4];
    std::memcpy(a, Body.data(), 16);
    EvalFn fn = evalfn(a[0]);
    int sv[2];
    if (!fn || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return fail();
    const pid_t self = ::getpid();
    // Flushed before the fork so that buffered output is not written twice, once by the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(sv[0]);
      ::close(sv[1]);
      return fail();
    }
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // If this host died before prctl took effect, the child has been reparented and leaves at
      // once.
      if (::getppid() != self) ::_exit(1);
      // The child closes its copies of the other workers' sockets, which would otherwise keep them
      // from seeing their end.
      for (auto& [id, x] : w)
        if (!x.closed) ::close(x.fd);
      ::close(sv[0]);
      runworker(sv[1], fn, a[1], a[2], a[3]);
    }
    ::close(sv[1]);
    w[Id] = Worker{sv[0], pid, {}, false};
  }

  // Carries what worker Id sent; false when it has closed.
  bool take(int Id, Worker& x) {
    const bool gone = !takesome(x.fd, x.in);
    while (x.in.size() >= 5) {
      std::uint32_t len = 0;
      std::memcpy(&len, x.in.data(), 4);
      if (len < 1 || len > FrameBody + 1) return false;
      if (x.in.size() < 4 + static_cast<std::size_t>(len)) break;
      std::string p;
      put32(p, Id);
      p.append(x.in, 4, len);
      x.in.erase(0, 4 + static_cast<std::size_t>(len));
      net.send(0, TReq, p);
    }
    // The frames that came before a close are forwarded before false is returned.
    return !gone;
  }

  [[noreturn]] void run(const std::string& Mid) {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    std::string p;
    put32(p, static_cast<std::int32_t>(::getpid()));
    p += Mid + " " + name;
    net.send(0, THello, p);
    std::vector<pollfd> pf;
    std::vector<int> ids;
    for (;;) {
      pf.clear();
      ids.clear();
      for (auto& [id, x] : w)
        if (!x.closed) {
          pf.push_back({x.fd, POLLIN, 0});
          ids.push_back(id);
        }
      // The 2 ms timeout keeps MPI messages and heartbeats moving when no worker writes.
      int r = ::poll(pf.data(), pf.size(), 2);
      if (r < 0 && errno != EINTR) finish(false);
      for (std::size_t i = 0; r > 0 && i < pf.size(); ++i) {
        if (!pf[i].revents) continue;
        Worker& x = w[ids[i]];
        if (!take(ids[i], x)) {
          ::close(x.fd);
          x.closed = true;
        }
      }
      // Workers that closed: their end, once reaped.
      for (auto it = w.begin(); it != w.end();) {
        int ws = 0;
        if (!it->second.closed || ::waitpid(it->second.pid, &ws, WNOHANG) != it->second.pid) {
          ++it;
          continue;
        }
        std::string e;
        put32(e, it->first);
        // 1 only for an exit by itself with status 0; signals and other statuses give 0.
        e.push_back(WIFEXITED(ws) && WEXITSTATUS(ws) == 0 ? 1 : 0);
        net.send(0, TEnd, e);
        it = w.erase(it);
      }
      int from = 0, t = 0;
      bool ours = false;
      for (int k = 0; k < 64 && net.recv(from, t, p, ours); ++k) {
        if (from != 0) continue;
        // A server of another version or job ends this host at once, without MPI_Finalize.
        if (!ours) {
          std::fprintf(stderr, "Tuple space: a worker host refuses a server of another version or job.\n");
          finish(false);
        }
        // Only rank 0's messages of this job keep the server counted as alive.
        seen = Clock::now();
        if (t == TStop) finish(true);
        if (t == TEval && p.size() >= 4) fork1(get32(p, 0), p.substr(4));
        if (t == TReply && p.size() >= 5) {
          auto it = w.find(get32(p, 0));
          // A reply for a worker that has closed or been reaped is dropped.
          if (it != w.end() && !it->second.closed)
            sendframe(it->second.fd, static_cast<std::uint8_t>(p[4]), std::string_view(p).substr(5));
        }
      }
      const auto now = Clock::now();
      if (now - seen > Silence) {
        std::fprintf(stderr, "Tuple space: a worker host lost its server; it ends.\n");
        finish(false);
      }
      if (now - beat >= Beat) {
        beat = now;
        net.send(0, TAlive, {});
      }
    }
  }
};

// Reports, then aborts every rank; the _exit covers a return from MPI_Abort.
[[noreturn]] void abort1(const std::string& Msg) {
  std::fprintf(stderr, "Tuple space: %s\n", Msg.c_str());
  std::fflush(nullptr);
  MPI_Abort(MPI_COMM_WORLD, 1);
  ::_exit(1);
}

}  // namespace

int mpikit(int argc, char** argv) {
  // The kit's processes end with mpirun (or its daemon), whatever ends it.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before prctl took effect leaves the process unguarded, so it returns at
  // once.
  if (::getppid() != parent) return 1;
  MPI_Init(&argc, &argv);
  int rank = 0, size = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  // The program's own name plus six arguments.
  if (argc != 7) abort1("the kit's program takes six arguments.");
  const std::string dir = argv[1], mid = argv[4];
  // A job string that is not hexadecimal yields 0 from strtoull.
  const std::uint64_t job = std::strtoull(argv[2], nullptr, 16);
  const int master = std::atoi(argv[3]), wait = std::atoi(argv[5]);
  const long cap = std::atol(argv[6]);
  // The workers forked here take the server's messages within the same cap.
  kitcap(cap > 65536 ? cap - 65536 : 0);
  const std::string here = machineid();
  // HostRun::run never returns, so only rank 0 goes on below.
  if (rank != 0) {
    HostRun h;
    h.net.job = job;
    h.run(here);
  }
  // The server: on the job's machine, in the directory the link made.
  if (here != mid)
    abort1("the kit's server must run on the job's machine: name that machine first in the host file.");
  // lstat, so a symbolic link is refused; the directory must be owned by the effective user with
  // mode exactly 0700.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 0777) != 0700)
    abort1("the socket directory " + dir + " is not a private directory of this user.");
  const std::string sock = dir + "/ts";
  sockaddr_un a{};
  // The path needs room for its terminating zero as well.
  if (sock.size() >= sizeof a.sun_path) abort1("the socket's path is too long.");
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, sock.c_str(), sock.size() + 1);
  const int lfd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lfd, 64) != 0)
    abort1("no socket " + sock + ": " + std::strerror(errno) + ".");
  static Hub hub;
  hub.net.job = job;
  hub.mid = here;
  hub.host.resize(static_cast<std::size_t>(size));
  hub.beat = hub.looked = Clock::now();
  // Each host starts counted as just seen, so it has Silence to send its THello.
  for (auto& h : hub.host) h.seen = Clock::now();
  // A cap of zero or below falls back to MaxMsg.
  serve(lfd, dir, sock, wait, cap > 0 ? static_cast<std::uint64_t>(cap) : MaxMsg, job, master, &hub);
}

}  // namespace mrv::kit
