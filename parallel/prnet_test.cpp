#include "parallel/prnet.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "parallel/glin.h"
#include "parallel/lindev.h"
#include "parallel/prlin.h"
#include "sys/stop.h"
#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/nettest.h"
#include "testing/privtmp.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "util/base/prfrm.h"
#include "util/fock/didar.h"
#include "util/fock/fofdir.h"
#include "util/fock/prsmsu.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

using PrNetKit = NetKit;

// H2O/6-31G* with fixed densities, closed and open shell: FocA and FocB of
// the serial fofdir, of three forked parts, of the kit's two workers with
// two forked parts each beside the master's two, of the network alone (the
// driver PrsmSu with one local process), and of the sub-process agree.  The
// basis is made after the kit started, so the workers have it only by
// shipping.
TEST_F(PrNetKit, EveryWayOfRunningGivesTheSerialBuild) {
  [[maybe_unused]] const auto [purd, purf, n, n6, ntt, PA, PB] = corecase(H2O, "6-31G*", -1, 5, 4);
  struct {
    const char* what;
    int icntrl, ispin, nset;
    double exfac;
  } cases[] = {
      {"closed shell", 0, 0, 1, 1.0},   {"closed shell, two sets", 0, 0, 2, 1.0},
      {"open shell", 0, 1, 2, 1.0},     {"open shell, scaled exchange", 0, 1, 2, 0.25},
      {"Coulomb only", 500, 0, 1, 1.0},
  };
  Shared sh(400000);
  ASSERT_NE(sh.x, nullptr);
  const int before = subpfiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool fb = didfb(c.icntrl, c.nset);
    std::vector<double> RA(ntt), RB(ntt, 0.0);
    fofdir(c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), PB.data(), 0.0, c.exfac, RA.data(), RB.data());
    const DidIn in{c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), c.ispin == 1 ? PB.data() : nullptr,
                   0.0,      c.exfac};
    auto part = [&](int p, int k, real8* a, real8* b, real8* st) {
      didar(c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), PB.data(), 0.0, c.exfac, a, b, st, p, k);
    };
    auto check = [&](const char* how, const std::vector<double>& A, const std::vector<double>& Bv) {
      SCOPED_TRACE(how);
      EXPECT_LT(maxdiff(A, RA), 1e-12);
      if (fb) {
        EXPECT_LT(maxdiff(Bv, RB), 1e-12);
      }
    };
    // The frame on NProc local processes; with the DIDAR work type, the
    // network parts or the sub-process as the settings say.
    auto frame = [&](const char* how, int NProc, bool Net) {
      PrFrame f;
      f.NProc = NProc;
      f.NFoc = ntt;
      f.DoBeta = fb;
      if (Net) {
        f.IType = 1;
        f.In = &in;
      }
      std::vector<double> A(ntt, 7.0), Bv(ntt, 7.0);
      prfrm(f, sh.x, sh.n, A.data(), Bv.data(), part);
      check(how, A, Bv);
    };
    frame("three forked parts", 3, false);
    frame("two kit workers x two forked parts", 2, true);
    {
      std::vector<double> A(ntt, 7.0), Bv(ntt, 7.0);
      PrsmSu(c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), c.ispin == 1 ? PB.data() : nullptr, 0.0, c.exfac,
             A.data(), Bv.data(), sh.x, sh.n);
      check("PrsmSu on the network alone", A, Bv);
    }
    ::setenv("MORVA_SUBPROC", "1", 1);
    frame("sub-process beside two forked parts", 3, true);
    ::unsetenv("MORVA_SUBPROC");
    {
      ::setenv("MORVA_SUBPROC", "1", 1);
      std::vector<double> A(ntt, 7.0), Bv(ntt, 7.0);
      PrsmSu(c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), c.ispin == 1 ? PB.data() : nullptr, 0.0, c.exfac,
             A.data(), Bv.data(), sh.x, sh.n);
      ::unsetenv("MORVA_SUBPROC");
      check("sub-process", A, Bv);
    }
  }
  EXPECT_EQ(subpfiles(), before) << "the transfer units are removed";
  for (int ip : {1, 2}) {
    EXPECT_TRUE(kit::rdp("LindEv -- Ready", {kit::I(ip)})) << "network part " << ip << " ran on a worker";
  }
  int4 v = 0;
  EXPECT_FALSE(kit::rdp("Didar -- IO", {kit::fI(v), kit::fI(v), kit::fI(v)})) << "the inputs are removed";
  int4 ck = 0, got = 0, ia[1];
  real8 ra[1];
  for (const char* nm : {"Didar -- BasRel", "Didar -- PA", "Didar -- PB", "Didar -- RelAry"}) {
    EXPECT_FALSE(kit::rdp(name40(nm), {kit::fI(ck), kit::fRA(ra, 1, got)})) << nm;
  }
  for (const char* nm : {"Didar -- BasInt", "Didar -- IntAry", "/IOp/"}) {
    EXPECT_FALSE(kit::rdp(name40(nm), {kit::fI(ck), kit::fIA(ia, 1, got)})) << nm;
  }
  for (const char* nm : {"Results -- FocA", "Results -- FocB"}) {
    EXPECT_FALSE(kit::rdp(name40(nm), {kit::fI(ck), kit::fRA(ra, 1, got)})) << nm << " all taken";
  }
}

// A work type whose network part 2 misbehaves as the shipped mode says: the
// worker dies, or it reports a part that did not complete.  A dead worker
// ends every wait that can no longer be met, so the part reported is the
// lowest one not yet collected: part 2 or part 3 (network parts 1 and 2 of
// a run with two local parts).
int4 mode = 0;
void failship(int Action, int, int, const void* In) {
  if (Action == 1) mode = *static_cast<const int*>(In);
  GLinIn(Action, 6, 0, 0, 0, "Test -- Mode", &mode, 1);
}
void failwork(int, int, int IPart, int, int, int, real8*, long) {
  GLinIn(2, 6, 0, IPart, 0, "Test -- Mode", &mode, 1);
  real8 st = DidDone, ex = 0, ec = 0, et = 0, fa[2] = {1.0, 1.0};
  if (IPart == 2 && mode == 1) ::raise(SIGKILL);
  if (IPart == 2 && mode == 2) st = -1.0;
  PrLin3(1, 6, 0, IPart, 0, false, 2, 0, 0, 0, 0, st, ex, ec, et, fa, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr);
}

// A run of work type 4 on two local parts, shipping Mode, with a local
// part that sets both elements of FA to 1 and completes: whether the run
// ended in an error end, and the standard output it printed.
bool failrun(const Shared& Sh, const int* Mode, std::vector<real8>& FA, std::string& Out) {
  PrFrame f;
  f.NProc = 2;
  f.NFoc = 2;
  f.IType = 4;
  f.In = Mode;
  testing::internal::CaptureStdout();
  bool ended = false;
  try {
    prfrm(f, Sh.x, Sh.n, FA.data(), nullptr, [](int, int, real8* a, real8*, real8* st) {
      a[0] = a[1] = 1.0;
      *st = DidDone;
    });
  } catch (const ErrorEnd&) {
    ended = true;
  }
  std::fflush(stdout);
  Out = testing::internal::GetCapturedStdout();
  return ended;
}

TEST(PrNetFail, AFailingNetworkPartEndsTheRunWithItsNumber) {
  struct {
    const char* what;
    int mode;
    std::vector<int> parts;  // the part numbers the failure line may name
  } cases[] = {{"the worker is killed", 1, {2, 3}}, {"the part does not complete", 2, {3}}};
  ::setenv("MORVA_KITWORKERS", "2", 1);
  ::setenv("MORVA_KITWAIT", "60", 1);
  prnetreg();
  prwork(4, failship, failwork);
  nprocl(-2);
  Shared sh(4096);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(kit::kitstart());
    const int server = kit::kitserver();
    const std::string dir = kit::kitdir();
    std::vector<real8> FA(2);
    std::string out;
    const bool ended = failrun(sh, &c.mode, FA, out);
    EXPECT_TRUE(ended);
    bool named = false;
    for (int p : c.parts)
      named |=
          out.find(" Process number   " + std::to_string(p) + " did not complete successfully.\n") != std::string::npos;
    EXPECT_TRUE(named) << out;
    kitend(server, dir);
  }
  netreset(4);
}

// A sub-process that dies, or reports a part that did not complete, ends
// the run naming part 0, and its transfer file is gone.  No kit: the
// sub-process needs only the transport.
void subpwork(int, int Unit, int, int, int, int, real8*, long) {
  real8 st = DidDone, ex = 0, ec = 0, et = 0, fa[2] = {0.0, 0.0};
  PrLin3(3, 6, 0, 0, Unit, false, 2, 0, 0, 0, 0, st, ex, ec, et, fa, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr);
  if (mode == 1) ::raise(SIGKILL);
  st = mode == 2 ? -1.0 : DidDone;
  fa[0] = fa[1] = 1.0;
  subpturn(Unit);
  PrLin3(1, 6, 0, 0, Unit, false, 2, 0, 0, 0, 0, st, ex, ec, et, fa, nullptr, nullptr, nullptr, nullptr, nullptr,
         nullptr);
}
void subpship(int, int, int, const void* In) { mode = *static_cast<const int*>(In); }

TEST(PrNetFail, AFailingSubProcessEndsTheRun) {
  prnetreg();
  prwork(4, subpship, subpwork);
  ::setenv("MORVA_SUBPROC", "1", 1);
  Shared sh(4096);
  const int before = subpfiles();
  struct {
    const char* what;
    int mode;
    const char* out;
  } cases[] = {
      {"completes", 0, ""},
      {"killed", 1, " Process number   0 did not complete successfully.\n"},
      {"does not complete", 2, " Process number   0 did not complete successfully.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<real8> FA(2, 5.0);
    std::string out;
    const bool ended = failrun(sh, &c.mode, FA, out);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(ended, c.mode != 0);
    if (c.mode == 0) {
      EXPECT_EQ(FA[0], 2.0) << "the sub-process's part and the child's";
    }
    EXPECT_EQ(subpfiles(), before);
  }
  ::unsetenv("MORVA_SUBPROC");
  prwork(4, nullptr, nullptr);
  prnetset(nullptr);
  setworkside(nullptr, nullptr);
}

}  // namespace
}  // namespace mrv
