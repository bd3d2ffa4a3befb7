#include "util/base/prfrm.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sys/stop.h"
#include "testing/shared.h"

namespace mrv {
namespace {

// The plan of a run from what is wanted, value by value.
TEST(PrPlan, TheTwelveValues) {
  struct {
    const char* what;
    PrWant w;
    bool subp, net;
    int maxshm, maxnet, tries, unit;
    long memreq;
  } cases[] = {
      {"serial", {1, 1, false, false, 1, 0, 11}, false, false, 1, 1, 1, 0, 16},
      {"forked only", {4, 1, false, true, 4, 0, 11}, false, false, 4, 1, 4, 0, 3 * 27 + 16},
      {"no transport: the kit is not looked at", {2, 3, true, false, 2, 2, 11}, false, false, 2, 1, 2, 0, 43},
      {"network only", {1, 3, false, true, 1, 2, 11}, false, true, 1, 3, 2, 0, 16},
      {"network and forked", {2, 3, false, true, 2, 2, 11}, false, true, 2, 3, 2, 0, 43},
      {"sub-process excludes the network", {2, 3, true, true, 2, 2, 11}, true, false, 2, 1, 2, TrUnit, 43},
      {"no processes asked for", {0, 1, false, true, 1, 0, 5}, false, false, 1, 1, 1, 0, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PrPlan p = prplan(c.w);
    EXPECT_EQ(p.Subp, c.subp);
    EXPECT_EQ(p.Net, c.net);
    EXPECT_EQ(p.MaxShm, c.maxshm);
    EXPECT_EQ(p.MaxNet, c.maxnet);
    EXPECT_EQ(p.Try, c.tries);
    EXPECT_EQ(p.Unit, c.unit);
    EXPECT_EQ(p.MemReq, c.memreq);
    EXPECT_EQ(p.RestShm, c.w.CurShm);
    EXPECT_EQ(p.RestNet, c.w.CurNet);
  }
}

// The part count: memory rules for local and network-only runs, and the
// network flag deciding NPart.
TEST(PrPlan, ThePartCount) {
  auto plan = [](int maxshm, int maxnet, bool net) {
    PrPlan p;
    p.MaxShm = maxshm;
    p.MaxNet = maxnet;
    p.Net = net;
    p.Try = std::max(maxshm, net ? 2 : 1);
    return p;
  };
  struct {
    const char* what;
    PrPlan p;
    long mdv;
    int n, npart, nprocs;
  } cases[] = {
      {"one part", plan(1, 1, false), 0, 1, 1, 1},
      {"four fit", plan(4, 1, false), 3 * 27, 4, 1, 4},
      {"three fit", plan(4, 1, false), 3 * 27 - 1, 3, 1, 3},
      {"none fits", plan(4, 1, false), 26, 1, 1, 1},
      {"network only: one region", plan(1, 3, true), 12, 2, 3, 1},
      {"network only: not even one", plan(1, 3, true), 11, 1, 1, 1},
      {"network and forked", plan(2, 3, true), 27, 2, 3, 2},
      {"network and forked, no room", plan(2, 3, true), 26, 1, 1, 1},
      {"network flag false: serial", plan(1, 3, false), 1000, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int npart = 0, nprocs = 0;
    EXPECT_EQ(prparts(c.p, c.mdv, 11, npart, nprocs), c.n);
    EXPECT_EQ(npart, c.npart);
    EXPECT_EQ(nprocs, c.nprocs);
  }
}

// A transport in this process: a network part runs at once, when its
// results are taken, through the frame with its own numbering, as a worker
// would; the orders and the shipping are noted.
struct FakeNet {
  static inline std::vector<std::string> log;
  static inline PartFn part;
  static inline int nprocs = 0, netparts = 3, failing = -1;
  static int NetParts() { return netparts; }
  static int NProc(int) { return 1; }
  static void Ship(int IType, int Action, int, int Unit, const void*) {
    log.push_back("ship " + std::to_string(IType) + " " + std::to_string(Action) + " " + std::to_string(Unit));
  }
  static void Start(int IType, int, int, int IPart, int NPart, long, int NProcS) {
    nprocs = NProcS;
    log.push_back("start " + std::to_string(IPart) + " of " + std::to_string(NPart) + " type " + std::to_string(IType));
  }
  static void Results(int Action, int, int IPart, int, const PrLens& L, PrSet& R) {
    log.push_back("results " + std::to_string(Action) + " " + std::to_string(IPart));
    if (IPart == failing) return;
    std::vector<real8> a(L.NFoc), b(L.NFoc);
    for (long i = 0; i < L.NFoc; ++i) R.FocA[i] = 0.0;
    R.Status = DidDone;
    for (int k = 0; k < nprocs; ++k) {
      real8 st = -1.0;
      part(IPart * nprocs + k, 3 * nprocs, a.data(), b.data(), &st);
      if (st != DidDone) R.Status = -1.0;
      for (long i = 0; i < L.NFoc; ++i) R.FocA[i] += a[i];
    }
  }
  static void OpSubp(int) {}
  static bool StSubp(int, int, int, int, int) { return false; }
  static void ClSubp(int, int) {}
};
const PrNet fake = {FakeNet::NetParts, FakeNet::NProc,  FakeNet::NProc,  FakeNet::Ship,  FakeNet::Start,
                    FakeNet::Results,  FakeNet::OpSubp, FakeNet::StSubp, FakeNet::ClSubp};

// Every part of the split is computed exactly once, whichever process runs
// it: part p adds 2^p to element 0 and its part count to element 1.
TEST(PrNetFrame, EveryPartOnceWithNetworkParts) {
  Shared sh(4096);
  ASSERT_NE(sh.x, nullptr);
  FakeNet::part = [](int p, int n, real8* fa, real8*, real8* st) {
    fa[0] = static_cast<real8>(1 << p);
    fa[1] = n;
    *st = DidDone;
  };
  prnetset(&fake);
  for (int np : {1, 2, 3}) {
    SCOPED_TRACE(np);
    FakeNet::log.clear();
    FakeNet::failing = -1;
    PrFrame f;
    f.NProc = np;
    f.NFoc = 2;
    f.IType = 4;
    std::vector<real8> FA(2);
    prfrm(f, sh.x, sh.n, FA.data(), nullptr, FakeNet::part);
    EXPECT_EQ(FA[0], (1 << (3 * np)) - 1) << "parts 0 to " << 3 * np - 1 << " once each";
    EXPECT_EQ(FA[1], 3.0 * np * 3 * np);
    const std::vector<std::string> want = {"ship 4 1 0",  "start 2 of 3 type 4", "start 1 of 3 type 4",
                                           "results 3 1", "results 3 2",         "ship 4 4 0"};
    EXPECT_EQ(FakeNet::log, want);
  }
  // A network part that does not complete: the process number counts the
  // local parts first.
  FakeNet::failing = 2;
  PrFrame f;
  f.NProc = 2;
  f.NFoc = 2;
  f.IType = 1;
  std::vector<real8> FA(2);
  testing::internal::CaptureStdout();
  EXPECT_THROW(prfrm(f, sh.x, sh.n, FA.data(), nullptr, FakeNet::part), ErrorEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " Process number   3 did not complete successfully.\n");
  // Without a work type the frame stays local.
  FakeNet::log.clear();
  f.IType = 0;
  prfrm(f, sh.x, sh.n, FA.data(), nullptr, FakeNet::part);
  EXPECT_TRUE(FakeNet::log.empty());
  EXPECT_EQ(FA[0], 3.0);
  prnetset(nullptr);
}

// A share of a larger split (First, Total) runs its parts with their
// numbers; without the memory for all of them it stops rather than leave
// parts out.
TEST(PrNetFrame, AShareRunsAllItsParts) {
  Shared sh(4096);
  PartFn part = [&](int p, int n, real8* fa, real8*, real8* st) {
    fa[0] = static_cast<real8>(1 << p);
    fa[1] = n;
    *st = DidDone;
  };
  PrFrame f;
  f.NProc = 3;
  f.NFoc = 2;
  f.First = 6;
  f.Total = 9;
  std::vector<real8> FA(2);
  prfrm(f, sh.x, sh.n, FA.data(), nullptr, part);
  EXPECT_EQ(FA[0], 64 + 128 + 256);
  EXPECT_EQ(FA[1], 27);
  testing::internal::CaptureStdout();
  EXPECT_THROW(prfrm(f, sh.x, 20, FA.data(), nullptr, part), ErrorEnd);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("PrsmSu: too little memory for the 3 parts of a share."),
            std::string::npos);
}

// The queued form: every chunk is built once, by whichever process takes
// it, and the chunks are added in ascending order whatever the process
// count (1e16 + 1 + ... + 1 - 1e16 is 0 in that order and 6 if the ones
// came first).  The fixed parts do not run.
TEST(PrQueueFrame, EveryChunkOnceAddedInChunkOrder) {
  Shared sh(4096), who(64);
  ASSERT_NE(sh.x, nullptr);
  ASSERT_NE(who.x, nullptr);
  const int K = 8;
  for (int np : {2, 3, 5}) {
    SCOPED_TRACE(np);
    PrFrame f;
    f.NProc = np;
    f.NFoc = 2;
    f.DoBeta = true;
    f.Chunks = K;
    f.Queue = [&](const PrQueue& q, real8* st) {
      for (int c = q.Take(); c >= 0; c = q.Take()) {
        real8 *fa, *fb, *s;
        q.Out(c, fa, fb, s);
        fa[0] = static_cast<real8>(1 << c);
        fa[1] = c == 0 ? 1.0e16 : c == K - 1 ? -1.0e16 : 1.0;
        fb[0] = c;
        fb[1] = 1.0;
        who.x[c] = q.Proc;
        *s = DidDone;
        // Chunks that take time, so that no process takes them all.
        std::this_thread::sleep_for(std::chrono::milliseconds(q.Proc == 0 ? 40 : 10));
      }
      *st = DidDone;
    };
    std::vector<real8> FA(2, 7.0), FB(2, 7.0);
    prfrm(f, sh.x, sh.n, FA.data(), FB.data(), [](int, int, real8*, real8*, real8*) {});
    EXPECT_EQ(FA[0], (1 << K) - 1);
    EXPECT_EQ(FA[1], 0.0);
    EXPECT_EQ(FB[0], K * (K - 1) / 2);
    EXPECT_EQ(FB[1], K);
    std::set<real8> procs(who.x, who.x + K);
    EXPECT_GE(procs.size(), 2u) << "the chunks went to more than one process";
    for (real8 p : procs) EXPECT_TRUE(p >= 0 && p < np);
  }
}

// The queued form takes as many chunks as fit, and falls back to the fixed
// parts where it cannot run: memory for fewer than two chunks a process,
// one process, network parts.
TEST(PrQueueFrame, FixedPartsWhereTheQueueCannotRun) {
  Shared sh(4096);
  struct {
    const char* what;
    long mdv;
    int nproc;
    bool net;
    real8 sum;  // the chunks' or the parts' sum
  } cases[] = {
      {"room for the chunks", 4096, 3, false, 100.0},
      {"room for ten of the chunks", 8 + 10 * 27, 3, false, 10.0},
      {"room for the children, not two chunks a process", 3 * 27, 3, false, 3.0},
      {"one process", 4096, 1, false, 1.0},
      {"network parts", 4096, 2, true, 6.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PrFrame f;
    f.NProc = c.nproc;
    f.NFoc = 10;
    f.Chunks = 100;
    f.Queue = [](const PrQueue& q, real8* st) {
      for (int k = q.Take(); k >= 0; k = q.Take()) {
        real8 *fa, *fb, *s;
        q.Out(k, fa, fb, s);
        std::fill(fa, fa + 10, 1.0);
        *s = DidDone;
      }
      *st = DidDone;
    };
    FakeNet::part = [](int, int, real8* fa, real8*, real8* st) {
      std::fill(fa, fa + 10, 1.0);
      *st = DidDone;
    };
    if (c.net) {
      f.IType = 1;
      prnetset(&fake);
    }
    FakeNet::failing = -1;
    std::vector<real8> FA(10);
    prfrm(f, sh.x, c.mdv, FA.data(), nullptr, FakeNet::part);
    prnetset(nullptr);
    EXPECT_EQ(FA[0], c.sum);
  }
}

// The local count a driver with processes of its own takes (prnloc) is
// the count of the frame's parts for the same run, reduced by the same
// memory (its line printed only when asked for): every part's scratch and
// each child's region with its spare words.
TEST(PrPlan, TheLocalCountIsTheFramesCount) {
  Shared sh(4096);
  const long scr = 100, reg = 1 + 10 + 16;
  for (long mdv : {4096L, 3 * scr + 2 * reg, 3 * scr + 2 * reg - 1, 2 * scr + reg, 2 * scr + reg - 1, 0L}) {
    SCOPED_TRACE(mdv);
    PrFrame f;
    f.NProc = 3;
    f.NFoc = 10;
    f.Scratch = scr;
    std::vector<real8> FA(10);
    testing::internal::CaptureStdout();
    prfrm(f, sh.x, mdv, FA.data(), nullptr, [](int, int, real8*, real8*, real8* st) { *st = DidDone; });
    const std::string framed = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    const int n = prnloc(f, mdv, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(prnloc(f, mdv, true), n);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), framed);
    EXPECT_EQ(framed.empty(), n == 3);
    EXPECT_EQ(n, mdv >= 3 * scr + 2 * reg ? 3 : mdv >= 2 * scr + reg ? 2 : 1);
  }
}

// A process of the queued form that fails, as the parts' (prsmsu_test):
// killed while building a chunk, ended by an error, returning without its
// completion value, killed after it; each stops the link naming it, and the
// parent's own failure gives the driver's message.  No child is left.
TEST(PrQueueFrame, AFailedProcessStopsTheLink) {
  Shared sh(4096);
  ASSERT_NE(sh.x, nullptr);
  struct {
    const char* name;
    int bad, how;  // 0 killed, 1 no completion value, 2 error end, 3 killed after completing
    const char* line;
  } cases[] = {
      {"killed", 2, 0, " Process number   2 did not complete successfully.\n"},
      {"error end", 1, 2, " Process number   1 did not complete successfully.\n"},
      {"no completion", 3, 1, " Process number   3 did not complete successfully.\n"},
      {"killed after its completion value", 2, 3, " Process number   2 did not complete successfully.\n"},
      {"the parent", 0, 1, "Main DIDAR process failed !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrFrame f;
    f.NProc = 4;
    f.NFoc = 10;
    f.Chunks = 16;
    f.Queue = [&](const PrQueue& q, real8* st) {
      // The failing process fails in its first chunk, or at the end when
      // the others took every chunk before it came.
      auto fail = [&] {
        if (q.Proc == c.bad && c.how == 0) ::raise(SIGKILL);
        if (q.Proc == c.bad && c.how == 2) throw ErrorEnd{1, "x"};
      };
      for (int k = q.Take(); k >= 0; k = q.Take()) {
        fail();
        real8 *fa, *fb, *s;
        q.Out(k, fa, fb, s);
        std::fill(fa, fa + 10, 1.0);
        *s = DidDone;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      fail();
      if (q.Proc == c.bad && c.how == 1) return;
      *st = DidDone;
      if (q.Proc == c.bad && c.how == 3) ::raise(SIGKILL);
    };
    std::vector<real8> FA(10);
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      prfrm(f, sh.x, sh.n, FA.data(), nullptr, [](int, int, real8*, real8*, real8*) {});
    } catch (const ErrorEnd&) {
      ended = true;
    }
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_TRUE(ended);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child left";
  }
}

}  // namespace
}  // namespace mrv
