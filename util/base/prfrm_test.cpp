#include "util/base/prfrm.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/sys/stop.h"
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

}  // namespace
}  // namespace mrv
