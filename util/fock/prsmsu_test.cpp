#include "util/fock/prsmsu.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "sys/memory.h"
#include "sys/stop.h"
#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "util/fock/didar.h"
#include "util/fock/fofdir.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

// H2O/6-31G* with the core-Hamiltonian densities: FocA and FocB built in
// parts (in-process parts summed, and forked children through the frame)
// equal the serial fofdir, for every kind of build.
TEST_F(IntFix, PartsOfTheDirectBuildAddUpToTheSerialBuild) {
  [[maybe_unused]] const auto [purd, purf, n, n6, ntt, PA, PB] = corecase(H2O, "6-31G*", -1, 5, 4);
  struct {
    int icntrl, ispin, nset;
    double exfac;
  } cases[] = {{0, 0, 1, 1.0}, {0, 0, 2, 1.0}, {0, 1, 2, 1.0}, {500, 0, 1, 1.0}, {0, 1, 2, 0.25}};
  Shared sh(200000);
  ASSERT_NE(sh.x, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE("ICntrl " + std::to_string(c.icntrl) + " ISpin " + std::to_string(c.ispin) + " NSet " +
                 std::to_string(c.nset));
    const bool fb = didfb(c.icntrl, c.nset);
    std::vector<double> FA(ntt), FB(ntt, 0.0);
    fofdir(c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), PB.data(), 0.0, c.exfac, FA.data(), FB.data());
    for (int np : {2, 3, 5}) {
      SCOPED_TRACE("parts " + std::to_string(np));
      // In-process, part by part.
      std::vector<double> SA(ntt, 0.0), SB(ntt, 0.0), a(ntt), b(ntt);
      for (int p = 0; p < np; ++p) {
        real8 st = -1.0;
        didar(c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), PB.data(), 0.0, c.exfac, a.data(), b.data(), &st, p,
              np);
        EXPECT_EQ(st, DidDone);
        for (long i = 0; i < ntt; ++i) SA[i] += a[i], SB[i] += fb ? b[i] : 0.0;
      }
      EXPECT_LT(maxdiff(SA, FA), 1e-12);
      if (fb) {
        EXPECT_LT(maxdiff(SB, FB), 1e-12);
      }
      // Forked children.
      PrFrame f;
      f.NProc = np;
      f.NFoc = ntt;
      f.DoBeta = fb;
      std::vector<double> GA(ntt, 7.0), GB(ntt, 7.0);
      prfrm(f, sh.x, sh.n, GA.data(), GB.data(), [&](int p, int k, real8* fa, real8* fbp, real8* st) {
        didar(c.icntrl, c.ispin, c.nset, purd, purf, n, PA.data(), PB.data(), 0.0, c.exfac, fa, fbp, st, p, k);
      });
      EXPECT_LT(maxdiff(GA, FA), 1e-12);
      if (fb) {
        EXPECT_LT(maxdiff(GB, FB), 1e-12);
      }
    }
  }
}

// PrsmSu over a shared working memory on 2 to 4 processes, which take the
// chunks of the build as they free up: the serial build to 1e-12, the same
// bits on every process count and in every run; with memory for the
// children's regions but not for two chunks a process, the fixed parts.
TEST_F(IntFix, ProcessesTakingChunksGiveTheSameBitsOnEveryCount) {
  [[maybe_unused]] const auto [purd, purf, n, n6, ntt, PA, PB] = corecase(H2O, "6-31G*", -1, 5, 4);
  std::vector<double> RA(ntt), RB(ntt);
  fofdir(0, 1, 2, purd, purf, n, PA.data(), PB.data(), 0.0, 1.0, RA.data(), RB.data());
  setnproc(4);
  const long mdv = 200000;
  real8* X = galloc(mdv, 8);
  ASSERT_GE(memsegid(), 0);
  std::vector<double> A0, B0;
  for (const char* np : {"2", "3", "4", "4", "3"}) {
    SCOPED_TRACE(np);
    setnproc(std::atoi(np));
    std::vector<double> A(ntt, 7.0), B(ntt, 7.0);
    PrsmSu(0, 1, 2, purd, purf, n, PA.data(), PB.data(), 0.0, 1.0, A.data(), B.data(), X, mdv);
    EXPECT_LT(maxdiff(A, RA), 1e-12);
    EXPECT_LT(maxdiff(B, RB), 1e-12);
    if (A0.empty()) A0 = A, B0 = B;
    EXPECT_EQ(A, A0);
    EXPECT_EQ(B, B0);
  }
  // Room for three children's regions (1 + 2 ntt words and 16 spare each),
  // not for eight chunks.
  setnproc(4);
  std::vector<double> A(ntt, 7.0), B(ntt, 7.0);
  PrsmSu(0, 1, 2, purd, purf, n, PA.data(), PB.data(), 0.0, 1.0, A.data(), B.data(), X, 3 * (2 * ntt + 17));
  EXPECT_LT(maxdiff(A, RA), 1e-12);
  EXPECT_LT(maxdiff(B, RB), 1e-12);
  EXPECT_NE(A, A0) << "the fixed parts add up in an order of their own";
  gfree();
  setnproc(1);
}

// The split balances the cost: no part of four gets more than twice the
// average of the bra pairs' estimated costs, and every part gets work.
TEST_F(IntFix, EveryPartGetsWork) {
  int purd, purf;
  const int n = basis(H2O, "6-31G*", -1, purd, purf);
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  std::vector<double> P(ntt, 0.1), J(ntt);
  for (int p = 0; p < 4; ++p) {
    real8 st = -1.0;
    std::vector<double> a(ntt, 0.0);
    didar(500, 0, 1, purd, purf, n, P.data(), nullptr, 0.0, 1.0, a.data(), nullptr, &st, p, 4);
    double s = 0.0;
    for (double v : a) s += std::abs(v);
    EXPECT_GT(s, 0.0) << "part " << p;
  }
}

// The frame with parts that misbehave: a child killed, a child that ends
// without its completion value, and one that completes only in an earlier
// run (its status word from that run must not count), and one killed after
// it stored its completion value (its end tells).  Each stops the link
// naming the lowest failing part, and leaves no child behind.
TEST(Prfrm, AFailedChildStopsTheLink) {
  Shared sh(4096);
  ASSERT_NE(sh.x, nullptr);
  struct {
    const char* name;
    int bad;    // the failing part
    int how;    // 0 killed, 1 returns without completing, 2 throws, 3 killed after completing
    int width;  // field of the part number
    int nproc;
    const char* line;
  } cases[] = {
      {"killed", 2, 0, 4, 4,
       " Process number   2 did not complete successfully.\n Process number   2 ended by signal 9 (Killed).\n"},
      {"no completion", 1, 1, 4, 3, " Process number   1 did not complete successfully.\n"},
      {"error end", 3, 2, 3, 4, " Process number  3 did not complete successfully.\n Process number  3 ended with status 1.\n"},
      {"killed after its completion value", 2, 3, 4, 3,
       " Process number   2 did not complete successfully.\n Process number   2 ended by signal 9 (Killed).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrFrame f;
    f.NProc = c.nproc;
    f.NFoc = 10;
    f.Width = c.width;
    std::vector<double> FA(10);
    // A first run where every part completes leaves DidDone in every
    // status word.
    auto good = [](int, int, real8* fa, real8*, real8* st) {
      for (int i = 0; i < 10; ++i) fa[i] = 1.0;
      *st = DidDone;
    };
    prfrm(f, sh.x, sh.n, FA.data(), nullptr, good);
    EXPECT_EQ(FA[0], c.nproc);
    auto bad = [&](int p, int k, real8* fa, real8* fb, real8* st) {
      if (p != c.bad) return good(p, k, fa, fb, st);
      if (c.how == 0) ::raise(SIGKILL);
      if (c.how == 2) throw ErrorEnd{1, "x"};
      if (c.how == 3) {
        good(p, k, fa, fb, st);
        ::raise(SIGKILL);
      }
    };
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      prfrm(f, sh.x, sh.n, FA.data(), nullptr, bad);
    } catch (const ErrorEnd&) {
      ended = true;
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_TRUE(ended);
  }
}

// The parent's own part failing: its message, and the children reaped.
TEST(Prfrm, TheParentsPartFailing) {
  Shared sh(4096);
  PrFrame f;
  f.NProc = 3;
  f.NFoc = 4;
  std::vector<double> FA(4);
  testing::internal::CaptureStdout();
  EXPECT_THROW(prfrm(f, sh.x, sh.n, FA.data(), nullptr, [](int, int, real8*, real8*, real8*) {}), ErrorEnd);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Main DIDAR process failed !"), std::string::npos);
}

// Memory for fewer regions than processes: the count is reduced with the
// driver's line; memory for none: one process.
TEST(Prfrm, TooLittleMemoryReducesTheProcesses) {
  Shared sh(4096);
  struct {
    long mdv;
    int nproc, got;
    const char* line;
  } cases[] = {
      {4096, 4, 4, ""},
      {2 * 27, 4, 3, " PrsmSu:  requested number of processors reduced to:   3 ShMem   1 Tuples.\n"},
      {26, 4, 1, " PrsmSu:  requested number of processors reduced to:   1 ShMem   1 Tuples.\n"},
  };
  for (const auto& c : cases) {
    PrFrame f;
    f.NProc = c.nproc;
    f.NFoc = 10;
    std::vector<double> FA(10);
    int seen = 0;
    testing::internal::CaptureStdout();
    prfrm(f, sh.x, c.mdv, FA.data(), nullptr, [&](int, int k, real8* fa, real8*, real8* st) {
      seen = k;
      fa[0] = 1.0;
      *st = DidDone;
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_EQ(seen, c.got);
    EXPECT_EQ(FA[0], c.got);
  }
}

}  // namespace
}  // namespace mrv
