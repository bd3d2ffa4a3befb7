#include "kit/kit.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
  int wait = 0;
  int workers = 0;
};
Client C;

EvalFn evtab[9] = {};

// The cap of a client's frame that the next server takes (kitcap).
std::uint32_t framecap = MaxFrame;

int envint(const char* Name) {
  long v = get_envint(Name);
  return v > 0 && v < 1000000 ? static_cast<int>(v) : 0;
}

std::string trimmed(std::string_view S) {
  while (!S.empty() && (S.back() == ' ' || S.back() == '\0')) S.remove_suffix(1);
  return std::string(S);
}

[[noreturn]] void fail(const std::string& Msg) { gfail("Tuple space: " + Msg); }

// Connects to the server's socket and checks that the peer is of this user.
int dial(const std::string& Sock) {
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
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cr, &len) != 0 || cr.uid != ::geteuid()) {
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
    C.fd = dial(C.sock);
    C.owner = ::getpid();
    C.worker = false;
    if (C.fd < 0) fail("cannot reach the server (" + C.sock + "): " + std::strerror(errno) + ".");
  }
  return C.fd;
}

void request(std::uint8_t Op, std::string_view Body) {
  if (!sendframe(conn(), Op, Body)) fail("the server has ended.");
}

}  // namespace

bool sendframe(int Fd, std::uint8_t Code, std::string_view Body) {
  std::uint32_t len = static_cast<std::uint32_t>(Body.size() + 1);
  char head[5];
  std::memcpy(head, &len, 4);
  head[4] = static_cast<char>(Code);
  iovec v[2] = {{head, 5}, {const_cast<char*>(Body.data()), Body.size()}};
  msghdr m{};
  m.msg_iov = v;
  m.msg_iovlen = 2;
  std::size_t left = 5 + Body.size();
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

bool readframe(int Fd, std::uint8_t& Code, std::string& Body) {
  char head[5];
  if (!readall(Fd, head, 5)) return false;
  std::uint32_t len = 0;
  std::memcpy(&len, head, 4);
  if (len < 1 || len > MaxFrame) return false;
  Code = static_cast<std::uint8_t>(head[4]);
  Body.resize(len - 1);
  return readall(Fd, Body.data(), len - 1);
}

int kitworkers() { return C.on ? C.workers : envint("MORVA_KITWORKERS"); }
int kitwait() { return C.on ? C.wait : envint("MORVA_KITWAIT"); }

void kitevreg(int Kind, EvalFn Fn) {
  if (Kind >= 1 && Kind <= 8) evtab[Kind] = Fn;
}
EvalFn evalfn(int Kind) { return Kind >= 1 && Kind <= 8 ? evtab[Kind] : nullptr; }

bool kiton() { return C.on; }
bool kitworker() { return C.on && C.worker && C.owner == ::getpid(); }
const std::string& kitdir() { return C.dir; }
int kitserver() { return C.on ? C.server : 0; }

void kitcap(long Bytes) {
  framecap = Bytes < 1 || Bytes > static_cast<long>(MaxFrame) - 65536 ? MaxFrame
                                                                      : static_cast<std::uint32_t>(Bytes + 65536);
}

bool kitstart() {
  if (C.on) return true;
  auto refuse = [](const std::string& Why) {
    gprterr(("Tuple space: cannot start the kit: " + Why + ".").c_str());
    return false;
  };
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
  int cfd = dial(sock);
  if (cfd < 0) {
    ::close(lfd);
    ::unlink(sock.c_str());
    ::rmdir(dir.c_str());
    return refuse("cannot reach the new socket");
  }
  int wait = envint("MORVA_KITWAIT");
  std::fflush(nullptr);
  pid_t pid = ::fork();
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
    serve(lfd, dir, sock, wait, framecap);
  }
  ::close(lfd);
  C.on = true;
  C.worker = false;
  C.fd = cfd;
  C.owner = C.master = ::getpid();
  C.server = pid;
  C.dir = dir;
  C.sock = sock;
  C.wait = wait;
  C.workers = envint("MORVA_KITWORKERS");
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
  bool gone = false;
  for (int i = 0; i < 2000 && !gone; ++i) {
    pid_t r = ::waitpid(C.server, nullptr, WNOHANG);
    gone = r == C.server || (r < 0 && errno != EINTR);
    if (!gone) {
      timespec ts{0, 5000000};
      ::nanosleep(&ts, nullptr);
    }
  }
  if (!gone) {
    ::kill(C.server, SIGKILL);
    while (::waitpid(C.server, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // A server that was killed could not remove its socket.
  ::unlink(C.sock.c_str());
  ::rmdir(C.dir.c_str());
  C = Client{};
}

void outv(std::string_view Name, const Field* F, std::size_t NF) { request(OpOut, encode(Name, F, NF, false)); }

bool getv(int Op, std::string_view Name, const Field* F, std::size_t NF) {
  int fd = conn();
  if (!sendframe(fd, static_cast<std::uint8_t>(Op), encode(Name, F, NF, true))) fail("the server has ended.");
  // The server enforces the deadline; this one only guards against a
  // server that stopped answering.
  if (C.wait > 0) {
    pollfd p{fd, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, (C.wait + 10) * 1000)) < 0 && errno == EINTR) {
    }
    if (r == 0) fail("no answer from the server in " + std::to_string(C.wait + 10) + " seconds.");
  }
  std::uint8_t code = 0;
  std::string body;
  if (!readframe(fd, code, body)) fail("the server has ended.");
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
