#include "kit/kit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kit/hosts.h"
#include "kit/proto.h"
#include "sys/stop.h"
#include "testing/errcapt.h"
#include "testing/kittest.h"

namespace mrv::kit {
namespace {

// Eval kinds of these tests.
enum { KEcho = 1, KDie = 2, KAbandon = 3, KSleep = 4, KOrphan = 5, KLong = 6 };

// A real array of a little more than three frames.
constexpr int4 LongN = static_cast<int4>(3 * FrameBody / sizeof(real8) + 7);
real8 longval(int I) { return 1.0 / (I + 1) - 0.25 * I; }

// Reads the input ("in", ?x) and answers ("res", A1, x * A2); returns A3.
int echo(int A1, int A2, int A3) {
  int4 x = 0;
  rd("in", {fI(x)});
  out("res", {I(A1), I(x * A2), I(::getpid())});
  return A3;
}
// Reads ("long", array), checks every element and answers ("long back",
// count, the array reversed); returns the elements found wrong.
int longer(int, int, int) {
  std::vector<real8> a(LongN + 1, 0.0), b(LongN);
  int4 n = 0;
  rd("long", {fRA(a.data(), LongN + 1, n)});
  int bad = n == LongN ? 0 : 1;
  for (int i = 0; i < LongN; ++i) {
    bad += a[i] != longval(i);
    b[LongN - 1 - i] = a[i];
  }
  out("long back", {I(n), RA(b.data(), LongN)});
  return bad;
}
int die(int, int, int) {
  ::kill(::getpid(), SIGKILL);
  return 1;
}
int abandon(int, int, int) { gfail("abandoned on purpose"); }
int sleeper(int, int, int) {
  int4 x = 0;
  in("never", {fI(x)});
  return 1;
}

// Makes a segment and, as if killed before marking it for removal, leaves it
// unmarked: it tells the segment ("orphan", id), then dies (A1 = 1) or waits
// for the end of the run.
int orphan(int A1, int, int) {
  const int id = ::shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  out("orphan", {I(id)});
  if (A1 == 1) ::kill(::getpid(), SIGKILL);
  int4 x = 0;
  in("never", {fI(x)});
  return 1;
}

struct Reg {
  Reg() {
    kitevreg(KEcho, echo);
    kitevreg(KDie, die);
    kitevreg(KAbandon, abandon);
    kitevreg(KSleep, sleeper);
    kitevreg(KOrphan, orphan);
    kitevreg(KLong, longer);
  }
} reg;

using Kit = KitRun;

TEST_F(Kit, SocketDirectoryIsPrivate) {
  struct stat st {};
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_TRUE(kiton());
  EXPECT_FALSE(kitworker());
}

TEST_F(Kit, OutInRdAndTheNonWaitingForms) {
  int4 v = 0;
  out("S", {I(1), I(10)});
  out("S", {I(2), I(20)});
  out("S", {I(2), I(21)});
  // The actual field selects; the first deposited of equal tuples comes first.
  in("S", {I(2), fI(v)});
  EXPECT_EQ(v, 20);
  rd("S", {I(2), fI(v)});
  EXPECT_EQ(v, 21);
  EXPECT_TRUE(rdp("S", {I(2), fI(v)})) << "rd leaves the tuple";
  EXPECT_TRUE(inp("S", {I(2), fI(v)}));
  EXPECT_FALSE(inp("S", {I(2), fI(v)}));
  EXPECT_FALSE(rdp("S", {I(3), fI(v)}));
  real8 r = 0;
  EXPECT_FALSE(rdp("S", {I(1), fR(r)})) << "a formal of another type does not match";
  EXPECT_TRUE(inp("S", {I(1), fI(v)}));
  EXPECT_EQ(v, 10);
  EXPECT_FALSE(rdp("S", {fI(v), fI(v)}));
}

// A tuple longer than a frame crosses in several, every way: out by the
// master, matched by a template that carries it (itself several frames),
// read by a worker, whose answer as long comes back to the master.
TEST_F(Kit, ATupleLongerThanAFrameCrossesWholeEveryWay) {
  std::vector<real8> a(LongN), got(LongN + 1, 0.0);
  for (int i = 0; i < LongN; ++i) a[i] = longval(i);
  out("long", {RA(a.data(), LongN)});
  eval("long done", KLong, 0, 0, 0);
  int4 n = 0, status = -9;
  in("long done", {fI(status)});
  EXPECT_EQ(status, 0) << "elements the worker found wrong";
  in("long back", {fI(n), fRA(got.data(), LongN + 1, n)});
  ASSERT_EQ(n, LongN);
  for (int i = 0; i < LongN; ++i) ASSERT_EQ(got[i], a[LongN - 1 - i]) << i;
  EXPECT_TRUE(inp("long", {RA(a.data(), LongN)})) << "a template of several frames matches by value";
  EXPECT_FALSE(rdp("long", {fRA(got.data(), 1, n)}));
}

TEST_F(Kit, ArraysTravelWithTheirCountsAndAreCopiedAtTheOut) {
  std::vector<int4> ia = {1, -2, 3};
  std::vector<int4> la = {-1, 0, -1, -1};
  std::vector<real8> ra(1000);
  for (int i = 0; i < 1000; ++i) ra[i] = 0.5 * i;
  out("arrays", {IA(ia.data(), 3), LA(la.data(), 4), RA(ra.data(), 1000)});
  ia[0] = 99;  // after the out: the tuple keeps the old value
  std::vector<int4> gi(10, 0), gl(10, 0);
  std::vector<real8> gr(1000, 0);
  int4 ni = 0, nl = 0, nr = 0;
  in("arrays", {fIA(gi.data(), 10, ni), fLA(gl.data(), 10, nl), fRA(gr.data(), 1000, nr)});
  EXPECT_EQ(ni, 3);
  EXPECT_EQ(nl, 4);
  EXPECT_EQ(nr, 1000);
  EXPECT_EQ(gi[0], 1);
  EXPECT_EQ(gi[1], -2);
  EXPECT_EQ(gl[1], 0);
  EXPECT_EQ(gl[3], -1);
  EXPECT_EQ(gr[999], 499.5);
  // A tuple larger than the room is received up to the room only.
  out("big", {RA(ra.data(), 1000)});
  std::vector<real8> small(11, -7.0);
  in("big", {fRA(small.data(), 10, nr)});
  EXPECT_EQ(nr, 1000);
  EXPECT_EQ(small[9], 4.5);
  EXPECT_EQ(small[10], -7.0);
}

TEST_F(Kit, EvaledWorkersReadTheInputAndReturnTheirResults) {
  for (int w = 1; w <= 3; ++w) eval("Echo -- Return", KEcho, w, 10 * w, 100 + w);
  noteworkers();
  out("in", {I(7)});  // every worker reads it; it stays
  std::vector<int4> res(4, 0), status;
  for (int k = 0; k < 3; ++k) {
    int4 part = 0, val = 0, pid = 0;
    in("res", {fI(part), fI(val), fI(pid)});
    workers.insert(pid);
    ASSERT_GE(part, 1);
    ASSERT_LE(part, 3);
    res[part] = val;
  }
  EXPECT_EQ(res[1], 70);
  EXPECT_EQ(res[2], 140);
  EXPECT_EQ(res[3], 210);
  for (int k = 0; k < 3; ++k) {
    int4 st = 0;
    in("Echo -- Return", {fI(st)});
    status.push_back(st);
  }
  std::sort(status.begin(), status.end());
  EXPECT_EQ(status, (std::vector<int4>{101, 102, 103}));
  int4 x = 0;
  EXPECT_TRUE(rdp("in", {fI(x)}));
}

TEST_F(Kit, AnEvalOfAnUnregisteredKindIsIgnored) {
  eval("Nobody -- Return", 7, 0, 0, 0);
  int4 st = 0;
  out("marker", {I(1)});
  rd("marker", {fI(st)});
  EXPECT_FALSE(rdp("Nobody -- Return", {fI(st)}));
  EXPECT_TRUE(kids(server).empty());
}

TEST_F(Kit, AKilledWorkerEndsTheMastersWaitWithAMessage) {
  eval("Die -- Return", KDie, 0, 0, 0);
  int4 v = 0;
  std::string msg = errcapt([&] { in("res", {fI(v), fI(v), fI(v)}); });
  EXPECT_NE(msg.find("Tuple space: a worker ended abnormally; no tuple \"res\" can come."), std::string::npos) << msg;
  int4 st = 0;
  in("Die -- Return", {fI(st)});
  EXPECT_EQ(st, KitErr);
  // Later waits with nothing to match end the same way; matches still come.
  out("later", {I(5)});
  in("later", {fI(v)});
  EXPECT_EQ(v, 5);
  errcapt([&] { rd("later", {fI(v)}); });
}

// A worker killed outright between making its working memory's segment and
// marking it for removal leaves no segment: the server removes it, whether
// the worker dies by itself or the server ends it at the end of the run.
int4 orphanseg(int Dies) {
  eval("Orphan -- Return", KOrphan, Dies, 0, 0);
  int4 id = -1;
  in("orphan", {fI(id)});
  return id;
}
bool segthere(int Id) {
  struct shmid_ds ds {};
  return ::shmctl(Id, IPC_STAT, &ds) == 0;
}

TEST_F(Kit, NoSegmentOfAWorkerThatDiedBeforeMarkingIt) {
  const int4 id = orphanseg(1);
  ASSERT_GE(id, 0);
  int4 st = 0;
  in("Orphan -- Return", {fI(st)});
  EXPECT_EQ(st, KitErr);
  EXPECT_FALSE(segthere(id));
}

TEST_F(Kit, NoSegmentOfAWorkerEndedByTheServerBeforeMarkingIt) {
  const int4 id = orphanseg(0);
  ASSERT_GE(id, 0);
  kitstop();
  EXPECT_FALSE(segthere(id));
}

TEST_F(Kit, AnAbandonedRoutineDepositsTheErrorStatus) {
  testing::internal::CaptureStdout();
  eval("Abandon -- Return", KAbandon, 0, 0, 0);
  int4 st = 0;
  in("Abandon -- Return", {fI(st)});
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(st, KitErr);
}

// A worker whose connection closes under it (its worker host or the server
// was killed) says so in its own terms and ends: it cannot tell which
// ended, and "the server has ended" from it would mislead when the master
// goes on to name a lost host.
TEST(KitWorker, AWorkerThatLosesItsConnectionSaysSoInItsOwnTerms) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) ::_exit(2);
    ::close(sv[0]);
    runworker(sv[1], echo, 1, 2, 3);
  }
  ::close(out[1]);
  std::string text;
  char b[256];
  for (ssize_t n; (n = ::read(out[0], b, sizeof b)) > 0;) text.append(b, static_cast<std::size_t>(n));
  ::close(out[0]);
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  const std::string line =
      "Tuple space: worker process " + std::to_string(pid) + " lost its connection to the kit; it ends.\n";
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_EQ(text.find("the server has ended"), std::string::npos) << text;
}

TEST_F(Kit, AForkedChildOfTheMasterUsesAConnectionOfItsOwn) {
  int4 v = 0;
  out("from master", {I(1)});
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 1;
    try {
      int4 x = 0;
      rd("from master", {fI(x)});
      out("from child", {I(x + 41)});
      code = 0;
    } catch (...) {
    }
    ::_exit(code);
  }
  in("from child", {fI(v)});
  EXPECT_EQ(v, 42);
  int ws = 0;
  ASSERT_EQ(::waitpid(pid, &ws, 0), pid);
  EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  // The master's own connection still works after the child has gone.
  in("from master", {fI(v)});
  EXPECT_EQ(v, 1);
}

class KitShortWait : public KitRun {
 protected:
  int waitsec() const override { return 1; }
};

TEST_F(KitShortWait, AWaitEndsAtTheDeadlineWithAMessage) {
  int4 v = 0;
  std::string msg = errcapt([&] { in("never", {fI(v)}); });
  EXPECT_NE(msg.find("Tuple space: no tuple \"never\" arrived within 1 seconds."), std::string::npos) << msg;
  // The wait is gone from the server: a later tuple stays for the next taker.
  out("never", {I(3)});
  EXPECT_TRUE(inp("never", {fI(v)}));
  EXPECT_EQ(v, 3);
}

// A server whose frames are capped at 1 MiB (and the header room).
class KitCapped : public KitRun {
 protected:
  void SetUp() override {
    kitcap(1L << 20);
    KitRun::SetUp();
    kitcap(0);
  }
  // A client of the same user on the server's socket, as any program could
  // be: the frames it writes are its own.
  int client() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string sock = dir + "/ts";
    std::memcpy(a.sun_path, sock.c_str(), sock.size() + 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const timeval tv{10, 0};  // a server that never answers fails the test, not hangs it
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
  }
  static void header(int Fd, std::uint32_t Len) {
    char h[5];
    std::memcpy(h, &Len, 4);
    h[4] = 1;  // an out
    ASSERT_EQ(::write(Fd, h, 5), 5);
  }
  long rsskb() const {
    const std::string st = testrun::slurp("/proc/" + std::to_string(server) + "/status");
    const std::size_t p = st.find("VmRSS:");
    return p == std::string::npos ? -1 : std::atol(st.c_str() + p + 6);
  }
};

// A client that announces a frame of 512 MB is cut off at its header: the
// server takes none of that memory.  A client that stops in the middle of
// a request holds up nobody: the master is served meanwhile, at once.
TEST_F(KitCapped, AFrameBeyondTheCapOrHalfSentHoldsNothingUp) {
  const int big = client();
  header(big, 512u << 20);
  char c;
  EXPECT_EQ(::read(big, &c, 1), 0) << "the server closes the connection";
  ::close(big);
  EXPECT_LT(rsskb(), 64 * 1024);

  const int half = client();
  header(half, 100000);
  ASSERT_EQ(::write(half, "0123456789", 10), 10);
  const auto t0 = std::chrono::steady_clock::now();
  int4 v = 0;
  out("x", {I(7)});
  in("x", {fI(v)});
  EXPECT_EQ(v, 7);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  ::close(half);
  out("y", {I(8)});
  EXPECT_TRUE(testrun::until([&] { return rdp("y", {fI(v)}); }));
}

// A tuple beyond the job's cap is refused by its sender, with its size and
// the settings that avoid it; the kit goes on.  (Before, the server cut
// the master off and ended: "the server has ended.")
TEST_F(KitCapped, ATupleBeyondTheCapIsNamedWithTheSettingsThatAvoidIt) {
  std::vector<real8> a(2 << 17, 1.0);  // 2 MiB
  const std::string msg = errcapt([&] { out("too long", {RA(a.data(), 2 << 17)}); });
  EXPECT_NE(msg.find("Tuple space: the tuple \"too long\" of 2097170 bytes is larger than the kit carries for this "
                     "job, 1114112 bytes (the working memory and 65536 bytes); give the job more working memory "
                     "(Memory= or MORVA_MEMORY) or run it without the kit's workers (MORVA_KITWORKERS=0)."),
            std::string::npos)
      << msg;
  int4 v = 0;
  out("after", {I(5)});
  in("after", {fI(v)});
  EXPECT_EQ(v, 5);
  std::vector<real8> b(1 << 17, 2.0);  // 1 MiB and the header: within the cap, in two frames
  out("within", {RA(b.data(), 1 << 17)});
  int4 n = 0;
  std::vector<real8> c(1 << 17, 0.0);
  in("within", {fRA(c.data(), 1 << 17, n)});
  EXPECT_EQ(n, 1 << 17);
  EXPECT_EQ(c, b);
}

// A client of the same user is served only after a Hello with the wire's
// version and the job's identity: one that greets with another job or
// version, or sends a request first, is cut off before its request counts.
TEST_F(KitCapped, AClientOfAnotherJobOrVersionIsRefused) {
  const std::string tuple = encode("foreign", nullptr, 0, false);
  std::string other(12, '\0');
  const std::uint32_t v = KitWire + 1;
  std::memcpy(other.data(), &v, 4);
  const std::string hellos[] = {"", other, hello(0x1234)};
  for (const std::string& h : hellos) {
    const int fd = client();
    // The server may have closed after a wrong Hello: the Out then fails.
    if (!h.empty()) {
      ASSERT_TRUE(sendframe(fd, OpHello, h));
    }
    sendframe(fd, OpOut, tuple);
    char c;
    EXPECT_EQ(::read(fd, &c, 1), 0) << "the server closes the connection";
    ::close(fd);
  }
  EXPECT_FALSE(rdp("foreign", {}));
}

// The master is a process of its own here, so that it can be killed.
TEST(KitLifetime, TheServerAndItsWorkersEndWhenTheMasterDies) {
  ::setenv("MORVA_KITWAIT", "30", 1);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  pid_t master = ::fork();
  if (master == 0) {
    ::close(p[0]);
    int code = 1;
    if (kitstart()) {
      eval("Sleep -- Return", KSleep, 0, 0, 0);
      eval("Sleep -- Return", KSleep, 0, 0, 0);
      int4 x = 0;
      out("up", {I(1)});
      rd("up", {fI(x)});  // the evals have reached the server
      std::string msg = std::to_string(kitserver()) + " " + kitdir() + "\n";
      if (::write(p[1], msg.data(), msg.size()) == static_cast<ssize_t>(msg.size())) code = 0;
      ::pause();
    }
    ::_exit(code);
  }
  ::close(p[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) {
    got.append(buf, n);
    if (got.find('\n') != std::string::npos) break;
  }
  ::close(p[0]);
  int server = 0;
  char dirbuf[200] = {};
  ASSERT_EQ(std::sscanf(got.c_str(), "%d %199s", &server, dirbuf), 2) << got;
  std::set<int> workers;
  ASSERT_TRUE(testrun::until([&] { return kids(server).size() == 2; }, 30));
  workers = kids(server);
  ::kill(master, SIGKILL);
  int ws = 0;
  ASSERT_EQ(::waitpid(master, &ws, 0), master);
  nothingleft(server, workers, dirbuf);
}

}  // namespace
}  // namespace mrv::kit

namespace mrv::kit {
namespace {

// Host files: the machines are the lines with a first word outside a
// comment; a file that is none cannot be read.
TEST(KitHosts, MachinesOfAHostFile) {
  const std::string f = ::testing::TempDir() + "/mrvkit-hosts";
  const struct {
    const char* text;
    int n;
  } cases[] = {
      {"", 0},
      {"# none\n\n   \n", 0},
      {"node1\n", 1},
      {"node1 slots=4\n  node2 # the second\n#node3\nnode4", 3},
      {"localhost\nlocalhost\n", 2},
  };
  for (const auto& c : cases) {
    testrun::spill(f, c.text);
    EXPECT_EQ(hostcount(f), c.n) << c.text;
    // What the job start says of it: nothing when it names a machine.
    EXPECT_EQ(hostbad(f), c.n > 0 ? "" : "names no machine") << c.text;
  }
  std::remove(f.c_str());
  EXPECT_EQ(hostcount(f), -1);
  EXPECT_EQ(hostcount("/"), -1);
  EXPECT_EQ(hostcount(""), -1);
  EXPECT_EQ(hostbad(f), "does not exist");
  EXPECT_EQ(hostbad("/"), "is a directory, not a file");
  EXPECT_EQ(hostbad("/dev/null"), "is not a regular file");
}

// A host file that names no machine, or that cannot be read, stops the
// kit's start with a message; with no worker count, the machines of a
// host file are the count.
TEST(KitHosts, ABadHostFileIsReportedAndLeavesTheKitOff) {
  const std::string f = ::testing::TempDir() + "/mrvkit-nohosts";
  testrun::spill(f, "# nobody\n");
  ::unsetenv("MORVA_KITWORKERS");
  for (const std::string& name : {f, f + "-absent"}) {
    ::setenv("MORVA_KITHOSTS", name.c_str(), 1);
    EXPECT_EQ(kitworkers(), 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kitstart());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Tuple space: cannot start the kit: the host file \"" + name + "\" (MORVA_KITHOSTS) " +
                       (name == f ? "names no machine" : "does not exist") + ".\n");
    EXPECT_FALSE(kiton());
  }
  testrun::spill(f, "a\nb\nc\n");
  ::setenv("MORVA_KITHOSTS", f.c_str(), 1);
  EXPECT_EQ(kitworkers(), 3);
  ::setenv("MORVA_KITWORKERS", "5", 1);
  EXPECT_EQ(kitworkers(), 5);
  ::unsetenv("MORVA_KITWORKERS");
  ::unsetenv("MORVA_KITHOSTS");
  std::remove(f.c_str());
}

TEST(KitStart, NoPlaceForTheSocketIsReportedAndLeavesTheKitOff) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  ::setenv("TMPDIR", "/nonexistent-mrvkit-test", 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(kitstart());
  std::string out = testing::internal::GetCapturedStdout();
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  EXPECT_EQ(out,
            "Tuple space: cannot start the kit: no directory for the socket under /nonexistent-mrvkit-test: No such "
            "file or directory.\n");
  EXPECT_FALSE(kiton());
  EXPECT_EQ(kitserver(), 0);
  kitstop();  // harmless when the kit is off
}

}  // namespace
}  // namespace mrv::kit
