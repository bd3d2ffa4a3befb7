#include "conopn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

constexpr int N = 3, NTT = 6;

class ConOpn : public ::testing::Test {
 protected:
  TestRwf rwf;
  // The previous density and the two history records: scratch files, as
  // the cycle gives them.
  const int RPO = igetrw(0, 0), RHA = igetrw(0, 0), RHB = igetrw(0, 0);
  int4 count = 0;
  void SetUp() override { conini(); }

  struct Out {
    real8 rms = -1, dmax = -1;
    int4 extp = -1;
    bool conv = false;
    std::string log;
  };
  // One call on the densities PA (and PB for two spins) as the new ones.
  Out call(const Vec& pa, const Vec* pb, int4 ctl, real8 crit = 1e-8, real8 crmax = 1e-6) {
    xwrite(IRwPA, pa.data(), NTT);
    if (pb) xwrite(IRwPB, pb->data(), NTT);
    const int s = pb ? 1 : 0;
    Vec w(2 * NTT), dp(2 * NTT), p(2 * NTT);
    Out o;
    testing::internal::CaptureStdout();
    conopn(6, s, N, N, NTT, o.rms, o.extp, ctl, w.data(), dp.data(), p.data(), crit, crmax, false, 0.0, o.dmax, count,
           o.conv, IRwPA, IRwPB, RPO, RHA, RHB, false);
    o.log = testing::internal::GetCapturedStdout();
    return o;
  }
  Vec prev(int len = NTT) {
    Vec v(len);
    xread(RPO, v.data(), len);
    return v;
  }
};

// P(k) = P* + l1**k U + l2**k V: two modes, so three successive changes are
// exactly dependent.
Vec seq(int k, real8 l1, real8 l2, real8 a = 1.0, real8 b = 0.7) {
  const real8 ps[NTT] = {1.0, 0.2, 0.9, -0.1, 0.3, 0.5};
  const real8 u[NTT] = {0.3, -0.1, 0.2, 0.05, 0.0, -0.2};
  const real8 v[NTT] = {-0.1, 0.25, 0.0, 0.1, -0.3, 0.15};
  Vec p(NTT);
  for (int i = 0; i < NTT; ++i) p[i] = ps[i] + a * std::pow(l1, k) * u[i] + b * std::pow(l2, k) * v[i];
  return p;
}

// The first call measures nothing and copies the density to the previous-
// density record; the second and third measure (RMS over the N**2 elements
// of the full matrices, twice the alpha set for one spin) but never
// extrapolate.
TEST_F(ConOpn, TheFirstPointsMeasureOnly) {
  const Vec p1 = seq(1, 0.5, -0.3), p2 = seq(2, 0.5, -0.3), p3 = seq(3, 0.5, -0.3);
  Out o = call(p1, nullptr, 0);
  EXPECT_EQ(o.rms, -1.0);
  EXPECT_EQ(o.extp, 0);
  EXPECT_FALSE(o.conv);
  EXPECT_EQ(prev(), p1);
  o = call(p2, nullptr, 0);
  real8 ss = 0, mx = 0;
  for (int i = 0, q = 0; i < N; ++i)
    for (int j = 0; j <= i; ++j, ++q) {
      const real8 d = p2[q] - p1[q];
      ss += (i == j ? 1.0 : 2.0) * d * d;
      mx = std::max(mx, std::abs(d));
    }
  EXPECT_NEAR(o.rms, std::sqrt(ss) / N, 1e-14);
  EXPECT_DOUBLE_EQ(o.dmax, mx);
  EXPECT_EQ(o.extp, 0);
  o = call(p3, nullptr, 0);
  EXPECT_EQ(o.extp, 0);
  EXPECT_EQ(prev(), p3);
  EXPECT_EQ(count, 3);
}

// The fourth point of a two-mode sequence: the 4-point form recovers P*
// exactly (control 0 and 1); control 2 never extrapolates.
TEST_F(ConOpn, FourPointExtrapolationOfTwoModes) {
  for (int4 ctl : {0, 1, 2}) {
    SCOPED_TRACE(ctl);
    count = 0;
    conini();
    Out o;
    for (int k = 1; k <= 4; ++k) o = call(seq(k, 0.5, -0.3), nullptr, ctl);
    Vec pstar = seq(200, 0.5, -0.3);
    if (ctl < 2) {
      EXPECT_EQ(o.extp, 1);
      EXPECT_EQ(count, 0);
      EXPECT_EQ(o.log, " 4-Point extrapolation.\n");
      const Vec p = prev();
      for (int i = 0; i < NTT; ++i) EXPECT_NEAR(p[i], pstar[i], 1e-10);
      Vec pa(NTT);
      xread(IRwPA, pa.data(), NTT);
      EXPECT_EQ(pa, seq(4, 0.5, -0.3));  // the new density itself is untouched
    } else {
      EXPECT_EQ(o.extp, 0);
      EXPECT_EQ(o.log, "");
      EXPECT_EQ(prev(), seq(4, 0.5, -0.3));
    }
  }
}

// A slow mode that dominates (l1 = 0.97): the 4-point form does not apply
// (|b| + sqrt(disc) = 1.94); control 0 takes the 3-point form, which moves
// the density most of the way to P*; control 1 does nothing.
TEST_F(ConOpn, ThreePointExtrapolationOfASlowMode) {
  for (int4 ctl : {0, 1}) {
    SCOPED_TRACE(ctl);
    count = 0;
    conini();
    Out o;
    for (int k = 1; k <= 4; ++k) o = call(seq(k, 0.97, 0.1, 1.0, 1e-3), nullptr, ctl);
    const Vec p4 = seq(4, 0.97, 0.1, 1.0, 1e-3), pstar = seq(2000, 0.97, 0.1);
    if (ctl == 0) {
      EXPECT_EQ(o.extp, 1);
      EXPECT_EQ(o.log, " 3-Point extrapolation.\n");
      const Vec p = prev();
      real8 before = 0, after = 0;
      for (int i = 0; i < NTT; ++i) {
        before = std::max(before, std::abs(p4[i] - pstar[i]));
        after = std::max(after, std::abs(p[i] - pstar[i]));
      }
      EXPECT_LT(after, 0.01 * before);
    } else {
      EXPECT_EQ(o.extp, 0);
    }
  }
}

// A converged call: no history written, no extrapolation, the density
// still becomes the previous one; with two spins the RMS is the average
// of both sets; the maximum criterion counts too.
TEST_F(ConOpn, ConvergenceAndTwoSpins) {
  const Vec pa = seq(1, 0.5, -0.3), pb = seq(1, 0.4, 0.2);
  Vec pa2 = pa, pb2 = pb;
  pa2[0] += 3e-9;
  pb2[2] -= 4e-9;
  call(pa, &pb, 0);
  xwrite(RHA, Vec(2 * NTT, 7.0).data(), 2 * NTT);
  Out o = call(pa2, &pb2, 0);
  EXPECT_TRUE(o.conv);
  EXPECT_NEAR(o.rms, std::sqrt((9e-18 + 16e-18) / 2) / N, 1e-15);
  EXPECT_NEAR(o.dmax, 4e-9, 1e-15);
  Vec h(2 * NTT);
  xread(RHA, h.data(), 2 * NTT);
  EXPECT_EQ(h, Vec(2 * NTT, 7.0));
  const Vec p = prev(2 * NTT);
  EXPECT_EQ(Vec(p.begin(), p.begin() + NTT), pa2);
  EXPECT_EQ(Vec(p.begin() + NTT, p.end()), pb2);
  // The same small change against a maximum criterion below it (as after a
  // stage change, the count starts again).
  count = 1;
  Vec pa3 = pa2;
  pa3[0] += 3e-9;
  o = call(pa3, &pb2, 0, 1e-8, 1e-9);
  EXPECT_FALSE(o.conv);
}

// With the hand-over flag a converged call reaches DoSol, which ends the job.
TEST_F(ConOpn, ConvergedHandOverEndsInDoSol) {
  const Vec p = seq(1, 0.5, -0.3);
  call(p, nullptr, 0);
  Vec w(NTT), dp(NTT), pw(NTT);
  real8 rms = 0, dmax = 0;
  int4 extp = 0;
  bool conv = false;
  testing::internal::CaptureStdout();
  EXPECT_THROW(conopn(6, 0, N, N, NTT, rms, extp, 0, w.data(), dp.data(), pw.data(), 1e-8, 1e-6, false, 0.0, dmax,
                      count, conv, IRwPA, IRwPB, RPO, RHA, RHB, true),
               ErrorEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " DoSol called.\n");
}

}  // namespace
}  // namespace mrv
