#include "ststor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cissep.h"
#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"
#include "util/scf/stbcor.h"

namespace mrv {
namespace {

// A closed shell of 2 basis functions (H2 in a minimal basis): one occupied
// and one virtual orbital, the lowest root a triplet (alpha = -beta) with
// a small element that the store clears.
struct Fixture {
  TestRwf rwf;
  ScrFile vec{8};
  std::vector<real8> c = {0.5, 0.5, 0.9, -0.9}, e = {-0.6, 0.7, 9.0, 9.0};
  Fixture() {
    xwrite(IRwCA, c.data(), 4);
    xwrite(IRwEig, e.data(), 4);
    real8 v[2] = {1.0 / std::sqrt(2.0), -1.0 / std::sqrt(2.0)};
    fileio(1, -vec.num(), 2, v, 0);
    int4 z = 0;
    ilsw(1, 1, z);
    ilsw(1, 6, z);
  }
  StabArgs args(bool Stable, bool Rhf2Uhf) {
    StabArgs a;
    a.Stab1 = Stable;
    a.Stab2 = Rhf2Uhf;
    a.StoreInst = true;
    a.NBasis = 2, a.NBsUse = 2;
    a.NOccA = a.NVirA = a.NOccB = a.NVirB = 1;
    a.Eig = -0.431378;
    a.VecF = vec.num();
    return a;
  }
  static int4 sw(int N) {
    int4 v = -1;
    ilsw(2, N, v);
    return v;
  }
};

TEST(ststor, StableSetsSwitch6AndStoresNothing) {
  Fixture f;
  testing::internal::CaptureStdout();
  ststor(f.args(true, false), nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " The wavefunction is stable under the perturbations considered.\n");
  EXPECT_EQ(Fixture::sw(6), 1);
  EXPECT_EQ(Fixture::sw(1), 0);
  EXPECT_EQ(itqry(IRwInst), 0);
}

// RHF -> UHF: switch 1 open shell, the alpha orbitals as beta ones, the
// energies twice, 603 the pair (0, -1); 1560 the counts, the curvature and
// the new switch 1; 1561 the unit direction (alpha = -beta), then zeros.
TEST(ststor, RhfToUhfStoresTheDirectionAndTheOpenShellReference) {
  Fixture f;
  testing::internal::CaptureStdout();
  ststor(f.args(false, true), nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " The wavefunction has an RHF -> UHF instability.\n");
  EXPECT_EQ(Fixture::sw(6), 2);
  EXPECT_EQ(Fixture::sw(1), 1);
  std::vector<real8> cb(4), e(4);
  fileio(2, -IRwCB, 4, cb.data(), 0);
  EXPECT_EQ(cb, f.c);
  ASSERT_EQ(itqry(IRwEig), 4);
  fileio(2, -IRwEig, 4, e.data(), 0);
  EXPECT_EQ(e, (std::vector<real8>{-0.6, 0.7, -0.6, 0.7}));
  EXPECT_EQ(itqry(IRwGDn), 1);
  int4 h[12];
  ASSERT_EQ(itqry(IRwInst), intowp(12));
  fileio(2, -IRwInst, intowp(12), h, 0);
  EXPECT_EQ(h[0], 2);
  EXPECT_EQ(h[1] + h[2] + h[3] + h[4], 4);
  EXPECT_EQ(h[10], 1);
  real8 curv = 0;
  std::memcpy(&curv, h + 8, sizeof curv);
  EXPECT_DOUBLE_EQ(curv, 2 * -0.431378);
  std::vector<real8> v(4);
  ASSERT_EQ(itqry(IRwInsV), 4);
  fileio(2, -IRwInsV, 4, v.data(), 0);
  EXPECT_NEAR(v[0] * v[0] + v[1] * v[1], 1.0, 1e-14);
  EXPECT_NEAR(v[0], -v[1], 1e-14);
  EXPECT_EQ(v[2], 0.0);
  EXPECT_EQ(v[3], 0.0);
}

// An internal instability stores the direction but leaves the reference.
TEST(ststor, InternalInstabilityKeepsTheReference) {
  Fixture f;
  testing::internal::CaptureStdout();
  ststor(f.args(false, false), nullptr, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " The wavefunction has an internal instability.\n");
  EXPECT_EQ(Fixture::sw(6), 2);
  EXPECT_EQ(Fixture::sw(1), 0);
  EXPECT_EQ(itqry(IRwCB), 0);
  EXPECT_EQ(itqry(IRwEig), 4);
  EXPECT_EQ(itqry(IRwInsV), 4);
}

// In the correction loop of Stability=Correct (the analysis's entry with a
// pass limit that leaves room for the corrections and StabMaxTry retries,
// the SCF after the correction going back to it) an instability found once
// the corrections are made (the loop's record 1563 counts them), or on the
// last run the limit allows, ends the link in error; otherwise, or when the
// wavefunction is stable, the link goes on.  A retry of a correction whose
// SCF went back counts as no correction.
TEST(ststor, TheCorrectionLoopEndsOnAnInstabilityAfterItsCorrections) {
  const struct {
    int4 runs, ncor, ntry;
    const char* msg;  // for an instability
  } cases[] = {
      {1, 0, 0, ""},
      {2, 1, 0, ""},
      {3, 2, 0,
       "The wavefunction is still unstable after 2 corrections, the most that Stability=Correct makes -- "
       "run terminated."},
      {3, 1, 1, ""},
      {3 + StabMaxTry, 1, StabMaxTry + 1,
       "The wavefunction is still unstable after 1 correction and 7 retries, the most that Stability=Correct makes "
       "-- run terminated."},
  };
  for (const auto& c : cases)
    for (bool stable : {false, true}) {
      SCOPED_TRACE(std::to_string(c.runs) + " runs, " + std::to_string(c.ncor) + " corrections, stable " +
                   std::to_string(stable));
      Fixture f;
      std::vector<RouteEntry> r(3);
      r[0].link = 914, r[0].next1 = RouteEnd, r[0].maxrun = 3 + StabMaxTry;
      r[1].link = 918;
      r[2].link = 502, r[2].next0 = r[2].next1 = 1;
      putrte(r);
      for (int4 k = 0; k < c.runs; ++k) setrte(1);
      if (c.runs > 1) {
        StbCor s;
        s.NCor = c.ncor, s.NTryAll = c.ntry, s.EStart = -1.0;
        wrstbc(s);
      }
      testing::internal::CaptureStdout();
      std::string msg;
      try {
        ststor(f.args(stable, false), nullptr, 0);
      } catch (const ErrorEnd& e) {
        msg = e.message;
      }
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(msg, stable ? "" : c.msg);
      EXPECT_EQ(Fixture::sw(6), stable ? 1 : 2);
    }
}

// A second root of the lowest eigenvalue (within SSDegTol) is the
// instability's degenerate partner: its vector follows the first in 1561,
// cleared of small elements as the first is, and word 12 of 1560 says so;
// a second root above it is left out.
TEST(ststor, ADegeneratePartnerFollowsTheVector) {
  for (real8 gap : {0.0, 0.5 * SSDegTol, 1.0e-3}) {
    SCOPED_TRACE(gap);
    Fixture f;
    real8 w[2] = {0.6, 1.0e-6};
    fileio(1, -f.vec.num(), 2, w, 2);
    StabArgs a = f.args(false, false);
    a.Roots2 = true;
    a.Eig2 = a.Eig + gap;
    testing::internal::CaptureStdout();
    ststor(a, nullptr, 0);
    testing::internal::GetCapturedStdout();
    const bool part = gap < SSDegTol;
    int4 h[12];
    fileio(2, -IRwInst, intowp(12), h, 0);
    EXPECT_EQ(h[11], part ? 1 : 0);
    ASSERT_EQ(itqry(IRwInsV), part ? 8 : 4);
    std::vector<real8> v(itqry(IRwInsV));
    fileio(2, -IRwInsV, wlen(v.size()), v.data(), 0);
    EXPECT_NEAR(v[0], 1.0 / std::sqrt(2.0), 1e-15);
    if (part) EXPECT_EQ(std::vector<real8>(v.begin() + 4, v.end()), (std::vector<real8>{0.6, 0.0, 0.0, 0.0}));
  }
}

}  // namespace
}  // namespace mrv
