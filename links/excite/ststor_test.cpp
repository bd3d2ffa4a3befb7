#include "ststor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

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
// pass limit, the SCF after the correction going back to it) an instability
// found on the last run the limit allows ends the link in error; on an
// earlier run, or when the wavefunction is stable, the link goes on.
TEST(ststor, TheLastRunOfTheCorrectionLoopEndsOnAnInstability) {
  for (int4 runs : {1, 2, 3}) {
    for (bool stable : {false, true}) {
      Fixture f;
      std::vector<RouteEntry> r(3);
      r[0].link = 914, r[0].next1 = RouteEnd, r[0].maxrun = 3;
      r[1].link = 918;
      r[2].link = 502, r[2].next0 = r[2].next1 = 1;
      putrte(r);
      for (int4 k = 0; k < runs; ++k) setrte(1);
      testing::internal::CaptureStdout();
      std::string msg;
      try {
        ststor(f.args(stable, false), nullptr, 0);
      } catch (const ErrorEnd& e) {
        msg = e.message;
      }
      testing::internal::GetCapturedStdout();
      if (runs == 3 && !stable)
        EXPECT_EQ(msg,
                  "The wavefunction is still unstable after 2 corrections, the most that Stability=Correct makes -- "
                  "run terminated.");
      else
        EXPECT_EQ(msg, "") << runs << " " << stable;
      EXPECT_EQ(Fixture::sw(6), stable ? 1 : 2);
    }
  }
}

}  // namespace
}  // namespace mrv
