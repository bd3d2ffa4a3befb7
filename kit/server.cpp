// The tuple server of the local transport.
//
// One process, no threads: a poll loop over the listening socket, the
// master's connection, the workers' connections (a socket pair each, made
// at eval) and any other client of the same user.  Tuples lie in arrival
// order per name; a wait that finds no match is kept, with its deadline,
// until an out (or an eval's result) matches it.  A worker's end is noticed
// by its connection closing; the server then reaps it and deposits the
// eval's result tuple (a worker killed outright may leave its working
// memory's segment unmarked: the server removes it before reaping).  When
// the master's connection closes the server kills its workers, removes its
// socket and directory and ends.
//
// With workers on other machines (a Remote, the transport of kit/mpi) the
// evals go in turn to the machines, this one included; the frames of a
// remote worker arrive and leave through the Remote, and a remote worker is
// handled as a local one.  A lost host ends the waits of the master that
// nothing may answer any more, with the host named.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/proto.h"
#include "sys/memory.h"

namespace mrv::kit {

namespace {

using Clock = std::chrono::steady_clock;

struct Conn {
  int fd = -1;  // a local connection's descriptor; a remote worker's number (negative)
  bool master = false;
  bool greeted = false;  // a client has sent its Hello; workers need none
  bool remote = false;   // a worker on another machine
  bool ended = false;    // a remote worker has ended (normal: by itself, status 0)
  bool endok = false;
  std::string in;  // bytes of requests received and not yet handled
  Joiner join;     // the frames of a long request
  pid_t pid = 0;       // a worker's process id (0 for other clients)
  long born = 0;       // when a local worker was started (wall-clock seconds)
  std::string result;  // a worker's result tuple name
  bool returned = false;
  int4 status = KitErr;
  bool closed = false;
  int host = 0;  // the machine of a remote worker
};

struct Wait {
  int fd;
  std::uint8_t op;
  std::string templ;
  Clock::time_point deadline;
  bool timed;
};

volatile sig_atomic_t stopflag = 0;
void onterm(int) { stopflag = 1; }

struct Server {
  int lfd = -1;
  std::string dir, sock;
  int wait = 0;
  std::uint64_t cap = MaxMsg;  // the longest message a client may send
  std::uint64_t job = 0;
  pid_t master = 0;
  Remote* remote = nullptr;
  int nextid = -1;    // the number of the next remote worker
  int turn = 0;       // the evals placed so far
  std::string why;    // what ended the waits (a lost host), for the master
  pid_t self = ::getpid();
  std::list<Conn> conns;
  std::map<std::string, std::deque<std::string>, std::less<>> space;
  std::list<Wait> waits;
  bool failed = false;  // a worker died or was abandoned, or a host was lost
  struct sigaction saved[5];

  [[noreturn]] void finish() {
    for (Conn& c : conns)
      if (c.pid > 0) ::kill(c.pid, SIGKILL);
    for (Conn& c : conns)
      if (c.pid > 0) bury(c, 0);
    ::unlink(sock.c_str());
    ::rmdir(dir.c_str());
    if (remote) remote->stop();
    ::_exit(0);
  }

  Conn* find(int fd) {
    for (Conn& c : conns)
      if (c.fd == fd && !c.closed) return &c;
    return nullptr;
  }

  void reply(int fd, std::uint8_t code, std::string_view body = {}) {
    if (fd < 0) {
      // A remote worker's host passes every frame on as it is.
      if (remote)
        frames(code, {body}, [&](std::uint8_t C, const std::vector<std::string_view>& B) {
          std::string f;
          for (std::string_view p : B) f.append(p);
          remote->send(fd, C, f);
          return true;
        });
      return;
    }
    if (!sendframe(fd, code, body))
      if (Conn* c = find(fd)) drop(*c);
  }

  void drop(Conn& c) {
    if (c.closed) return;
    c.closed = true;
    if (!c.remote) ::close(c.fd);
    waits.remove_if([&](const Wait& w) { return w.fd == c.fd; });
    if (c.master) finish();
  }

  // A new tuple: the waits that match it in their order; rd waits all get
  // a copy, the first in wait takes it.
  void deposit(std::string t) {
    TupleView tv;
    if (!parse(t, tv)) return;
    std::vector<int> to;
    bool taken = false;
    for (auto it = waits.begin(); it != waits.end() && !taken;) {
      TupleView pv;
      if (!parse(it->templ, pv) || !match(tv, pv)) {
        ++it;
        continue;
      }
      to.push_back(it->fd);
      taken = it->op == OpIn;
      it = waits.erase(it);
    }
    for (int fd : to) reply(fd, Found, t);
    if (!taken) space[std::string(tv.name)].push_back(std::move(t));
  }

  // Looks for a tuple matching Templ and sends it to Fd; takes it when
  // Take.  A tuple that stays is sent from where it lies (no copy of a
  // large one).
  bool lookup(int fd, const std::string& templ, bool take) {
    TupleView pv;
    if (!parse(templ, pv)) return false;
    auto s = space.find(pv.name);
    if (s == space.end()) return false;
    for (auto it = s->second.begin(); it != s->second.end(); ++it) {
      TupleView tv;
      if (parse(*it, tv) && match(tv, pv)) {
        if (take) {
          std::string got = std::move(*it);
          s->second.erase(it);
          if (s->second.empty()) space.erase(s);
          reply(fd, Found, got);
        } else {
          reply(fd, Found, *it);
        }
        return true;
      }
    }
    return false;
  }

  // Waits of the master that nothing may answer any more end at once.
  void failwaits() {
    std::vector<int> to;
    for (auto it = waits.begin(); it != waits.end();) {
      Conn* c = find(it->fd);
      if (c && c->master) {
        to.push_back(it->fd);
        it = waits.erase(it);
      } else {
        ++it;
      }
    }
    for (int fd : to) reply(fd, Lost, why);
  }

  void doeval(std::string_view body) {
    if (body.size() < 16) return;
    int4 a[4];
    std::memcpy(a, body.data(), 16);
    std::string name(body.substr(16));
    EvalFn fn = evalfn(a[0]);
    if (!fn) return;  // a kind nobody registered is ignored
    // The evals go to the machines in turn, the other ones first.
    if (remote && remote->hosts() > 1) {
      const int n = remote->hosts();
      const int host = (turn++ + 1) % n;
      if (host != 0) {
        Conn c;
        c.fd = nextid--;
        c.remote = true;
        c.greeted = true;
        c.result = std::move(name);
        if (!remote->eval(host, c.fd, body)) {
          abandoned(c.result);
          return;
        }
        c.pid = 0;
        c.host = host;
        conns.push_back(std::move(c));
        return;
      }
    }
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
      abandoned(name);
      return;
    }
    std::fflush(nullptr);
    const long born = static_cast<long>(::time(nullptr));
    pid_t pid = ::fork();
    if (pid < 0) {
      ::close(sv[0]);
      ::close(sv[1]);
      abandoned(name);
      return;
    }
    if (pid == 0) {
      // The worker dies with the server, whatever ends it.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != self) ::_exit(1);
      ::close(lfd);
      for (Conn& c : conns)
        if (!c.closed) ::close(c.fd);
      ::close(sv[0]);
      const int sigs[5] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};
      for (int i = 0; i < 5; ++i) ::sigaction(sigs[i], &saved[i], nullptr);
      runworker(sv[1], fn, a[1], a[2], a[3]);
    }
    ::close(sv[1]);
    Conn c;
    c.fd = sv[0];
    c.greeted = true;
    c.pid = pid;
    c.born = born;
    c.result = std::move(name);
    conns.push_back(std::move(c));
  }

  void abandoned(const std::string& name) {
    Field f = I(KitErr);
    deposit(encode(name, &f, 1, false));
    failed = true;
    failwaits();
  }

  // False when the connection is to end (no Hello, or another job's).
  bool handle(Conn& c, std::uint8_t op, std::string& body) {
    if (!c.greeted) {
      if (op != OpHello || !hellook(body, job)) return false;
      c.greeted = true;
      return true;
    }
    handle1(c, op, body);
    return true;
  }

  void handle1(Conn& c, std::uint8_t op, std::string& body) {
    switch (op) {
      case OpOut: {
        TupleView tv;
        if (parse(body, tv)) deposit(std::move(body));
        return;
      }
      case OpIn:
      case OpRd:
      case OpInp:
      case OpRdp: {
        TupleView pv;
        if (!parse(body, pv)) return reply(c.fd, Bad);
        if (lookup(c.fd, body, op == OpIn || op == OpInp)) return;
        if (op == OpInp || op == OpRdp) return reply(c.fd, None);
        if (failed && c.master) return reply(c.fd, Lost, why);
        Wait w{c.fd, op, std::move(body), Clock::now() + std::chrono::seconds(wait), wait > 0};
        waits.push_back(std::move(w));
        return;
      }
      case OpEval:
        return doeval(body);
      case OpRet:
        if ((c.pid > 0 || c.remote) && body.size() == 4) {
          std::memcpy(&c.status, body.data(), 4);
          c.returned = true;
        }
        return;
      default:
        return reply(c.fd, Bad);
    }
  }

  // Reaps local worker C once it has ended (at once when Flags holds
  // WNOHANG; false if it has not ended then), its wait status into Ws.  A
  // worker that did not exit by itself may have been killed between making
  // its working memory's segment and marking it for removal: such a
  // segment is removed first, while the worker's number is still its own.
  bool bury(const Conn& C, int Flags, int* Ws = nullptr) {
    siginfo_t si{};
    while (::waitid(P_PID, static_cast<id_t>(C.pid), &si, WEXITED | WNOWAIT | Flags) < 0) {
      if (errno != EINTR) return true;  // not ours to wait for (never happens to a worker)
    }
    if (si.si_pid == 0) return false;
    if (si.si_code != CLD_EXITED) dropsegs(C.pid, C.born);
    int ws = 0;
    while (::waitpid(C.pid, &ws, 0) < 0 && errno == EINTR) {
    }
    if (Ws) *Ws = ws;
    return true;
  }

  // Workers whose connection closed: once they have ended, their result.
  void reap() {
    for (auto it = conns.begin(); it != conns.end();) {
      bool normal = false;
      if (it->remote) {
        if (!it->ended) {
          ++it;
          continue;
        }
        normal = it->returned && it->status != KitErr && it->endok;
      } else {
        if (!it->closed || it->pid <= 0) {
          ++it;
          continue;
        }
        int ws = -1;
        if (!bury(*it, WNOHANG, &ws)) {
          ++it;
          continue;
        }
        normal = it->returned && it->status != KitErr && WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
      }
      Field f = I(normal ? it->status : KitErr);
      std::string name = it->result;
      it = conns.erase(it);
      deposit(encode(name, &f, 1, false));
      if (!normal) {
        failed = true;
        failwaits();
      }
    }
  }

  // One frame of client C: a whole request is handled.  A request the
  // server has no memory for is read to its end and dropped, and the
  // master's waits say so.  False when the connection is to end (a frame
  // before the Hello that is not one, a malformed frame, a request beyond
  // the cap).
  bool frame(Conn& c, std::uint8_t op, std::string_view piece) {
    if (!c.greeted && op == More) return false;
    const int r = c.join.add(op, piece, cap);
    if (r < 0) return false;
    if (r == 2) {
      if (why.empty()) why = nomem(c.join.name, c.join.want);
      failed = true;
      failwaits();
    }
    if (r != 1) return true;
    const bool ok = handle(c, op, c.join.body);
    // A long template that was answered at once leaves its room behind.
    if (c.join.body.capacity() > FrameBody) std::string().swap(c.join.body);
    return ok;
  }

  // Takes what a client has sent, without waiting for more, and handles
  // every request it completes: a client that stops in the middle of one
  // holds up nobody, and holds only what it sent.  False when the client
  // has gone, or sends a frame beyond the frame's size (or of no length),
  // or a request beyond the cap.
  bool take(Conn& c) {
    // What has arrived, up to 4 MiB a turn, so that one client's large
    // request does not keep the others waiting either.
    const bool gone = !takesome(c.fd, c.in);  // the client has closed, or its connection failed
    // The whole frames first: a worker's last word comes just before it
    // closes.
    const int fd = c.fd;
    std::size_t at = 0;
    while (c.in.size() - at >= 5) {
      std::uint32_t len = 0;
      std::memcpy(&len, c.in.data() + at, 4);
      if (len < 1 || len > FrameBody + 1) return false;
      if (c.in.size() - at < 4 + static_cast<std::size_t>(len)) break;
      const auto op = static_cast<std::uint8_t>(c.in[at + 4]);
      const std::string_view piece(c.in.data() + at + 5, len - 1);
      at += 4 + static_cast<std::size_t>(len);
      if (!frame(c, op, piece)) return false;
      // The request may have ended the connection (a reply that failed).
      if (find(fd) != &c) return true;
    }
    c.in.erase(0, at);
    return !gone;
  }

  // What the hosts said since the last turn.
  void fromhosts() {
    Remote::Event e;
    while (remote->next(e)) {
      if (e.kind == Remote::Event::Lost) {
        for (Conn& c : conns)
          if (c.remote && c.host == e.host && !c.ended) c.ended = true;
        if (why.empty()) why = e.body;
        failed = true;
        failwaits();
        continue;
      }
      Conn* c = find(e.id);
      if (!c || !c->remote) continue;
      if (e.kind == Remote::Event::End) {
        c->ended = true;
        c->endok = e.normal;
        c->closed = true;
        waits.remove_if([&](const Wait& w) { return w.fd == c->fd; });
        continue;
      }
      // A frame beyond the frame's size (the host checks it) is dropped,
      // and a malformed run of frames with it.
      if (e.body.size() > FrameBody || !frame(*c, e.op, e.body)) c->join = Joiner{};
    }
  }

  void admit() {
    int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred cr{};
    socklen_t len = sizeof cr;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cr, &len) != 0 || cr.uid != ::geteuid()) {
      ::close(fd);
      return;
    }
    Conn c;
    c.fd = fd;
    conns.push_back(std::move(c));
  }

  [[noreturn]] void run() {
    // The master's connection comes first (a forked server's was queued
    // before the fork); it must be the master's own.
    int mfd = -1;
    for (;;) {
      if (stopflag) finish();
      pollfd q{lfd, POLLIN, 0};
      int r = ::poll(&q, 1, remote ? remote->pollms() : -1);
      if (r < 0 && errno != EINTR) finish();
      if (r > 0) {
        mfd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        break;
      }
      // A host lost before the master came ends the run.
      Remote::Event e;
      while (remote && remote->next(e))
        if (e.kind == Remote::Event::Lost) finish();
    }
    ucred cr{};
    socklen_t len = sizeof cr;
    if (mfd < 0 || ::getsockopt(mfd, SOL_SOCKET, SO_PEERCRED, &cr, &len) != 0 ||
        cr.pid != (master > 0 ? master : ::getppid()))
      finish();
    Conn m;
    m.fd = mfd;
    m.master = true;
    conns.push_back(std::move(m));

    std::vector<pollfd> p;
    for (;;) {
      if (stopflag) finish();
      p.clear();
      p.push_back({lfd, POLLIN, 0});
      for (Conn& c : conns)
        if (!c.closed) p.push_back({c.fd, POLLIN, 0});
      int timeout = -1;
      auto now = Clock::now();
      for (const Wait& w : waits)
        if (w.timed) {
          long ms = std::chrono::duration_cast<std::chrono::milliseconds>(w.deadline - now).count() + 1;
          if (ms < 0) ms = 0;
          if (timeout < 0 || ms < timeout) timeout = static_cast<int>(ms);
        }
      for (const Conn& c : conns)
        if (c.closed && c.pid > 0 && (timeout < 0 || timeout > 10)) timeout = 10;
      if (remote && (timeout < 0 || timeout > remote->pollms())) timeout = remote->pollms();
      int r = ::poll(p.data(), p.size(), timeout);
      if (r < 0 && errno != EINTR) finish();
      if (r > 0) {
        if (p[0].revents & POLLIN) admit();
        for (std::size_t i = 1; i < p.size(); ++i) {
          if (!p[i].revents) continue;
          Conn* c = find(p[i].fd);
          if (!c) continue;
          if (!take(*c)) drop(*c);
        }
      }
      if (remote) fromhosts();
      reap();
      now = Clock::now();
      std::vector<int> late;
      for (auto it = waits.begin(); it != waits.end();) {
        if (it->timed && it->deadline <= now) {
          late.push_back(it->fd);
          it = waits.erase(it);
        } else {
          ++it;
        }
      }
      for (int fd : late) reply(fd, Late);
    }
  }
};

}  // namespace

void serve(int ListenFd, const std::string& Dir, const std::string& Sock, int WaitSec, std::uint64_t FrameCap,
           std::uint64_t Job, int Master, Remote* R) {
  Server s;
  s.job = Job;
  s.master = Master;
  s.remote = R;
  s.cap = FrameCap < 1 ? MaxMsg : FrameCap;
  s.lfd = ListenFd;
  s.dir = Dir;
  s.sock = Sock;
  s.wait = WaitSec;
  // Interrupts from the terminal reach the master, whose end closes the
  // connection; a termination request ends the server in order.
  const int sigs[5] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};
  for (int i = 0; i < 5; ++i) {
    struct sigaction a {};
    a.sa_handler = sigs[i] == SIGTERM ? onterm : SIG_IGN;
    ::sigemptyset(&a.sa_mask);
    ::sigaction(sigs[i], &a, &s.saved[i]);
  }
  try {
    s.run();
  } catch (...) {
    // Nothing may unwind out of the server into the code it was forked from.
  }
  s.finish();
}

}  // namespace mrv::kit
