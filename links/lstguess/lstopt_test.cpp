/*
 * Tests for the option decoding of link 107 and for the two helpers of its parabola search, each
 * driven by a table of cases. Options checks lstopt on IOp records that iops builds from (option,
 * value) pairs. The other tests check lstp0's first trial parameter and lstfit's choice of the
 * three fit points.
 */
#include "lstopt.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "testing/iopset.h"

namespace mrv {
namespace {

// With IOp(35) and IOp(36) both set, Chk is 1 because IOp(35) is tested first. IOp(34) 2 with
// switch 21 set lifts IPrint from 0 to 3.
TEST(LstOpt, Options) {
  const struct {
    std::vector<std::pair<int, int4>> iop;
    int4 sw21;
    bool scan;
    int maxstep;
    bool abs;
    int map, iprint, chk;
    bool isnew;
  } cases[] = {
      {{}, 0, false, 20, true, 0, 1, 0, false},
      {{{5, 1}}, 1, true, 9, true, 0, 0, 0, false},
      {{{5, 2}, {6, 4}}, 1, true, 4, true, 0, 0, 0, false},
      {{{6, 7}, {9, 1}, {22, 2}}, 1, false, 7, false, 2, 0, 0, false},
      {{{33, 3}}, 0, false, 20, true, 0, 3, 0, false},
      {{{34, 2}}, 1, false, 20, true, 0, 3, 0, false},
      {{{35, 1}, {36, 1}}, 1, false, 20, true, 0, 0, 1, false},
      {{{36, 1}, {38, 1}}, 1, false, 20, true, 0, 0, -1, true},
  };
  for (const auto& c : cases) {
    const LstOpt o = lstopt(iops(c.iop), c.sw21);
    SCOPED_TRACE(::testing::Message() << "case with " << c.iop.size() << " options, maxstep " << c.maxstep);
    EXPECT_EQ(o.Scan, c.scan);
    EXPECT_EQ(o.MaxStep, c.maxstep);
    EXPECT_EQ(o.Abs, c.abs);
    EXPECT_EQ(o.Map, c.map);
    EXPECT_EQ(o.IPrint, c.iprint);
    EXPECT_EQ(o.Chk, c.chk);
    EXPECT_EQ(o.New, c.isnew);
  }
}

TEST(LstOpt, FirstTrialFromTheEnergyChange) {
  // Both thresholds are strict: exactly 10 and 30 kcal/mol stay below them.
  const std::pair<real8, real8> cases[] = {{0.0, 0.5},  {10.0, 0.5}, {-10.0, 0.5}, {10.01, 0.6}, {-20.0, 0.4},
                                           {30.0, 0.6}, {40.0, 0.7}, {-40.0, 0.3}, {30.5, 0.7}};
  // For -20, |DE| passes only the first threshold and the step is -0.1, so the result is 0.5 - 0.1
  // = 0.4.
  for (const auto& [de, p] : cases) EXPECT_DOUBLE_EQ(lstp0(de), p) << "dE=" << de;
}

TEST(LstOpt, FitPointsKeepTheHighestInTheMiddle) {
  const struct {
    real8 p4, e4;
    real8 p[3], e[3];
  } cases[] = {
      {0.7, -1.0, {0.5, 0.7, 1.0}, {-2.0, -1.0, -4.0}},  // higher, right: the middle becomes point 1
      {0.3, -1.0, {0.0, 0.3, 0.5}, {-5.0, -1.0, -2.0}},  // higher, left: the middle becomes point 3
      {0.7, -3.0, {0.0, 0.5, 0.7}, {-5.0, -2.0, -3.0}},  // lower, right: the new point 3
      {0.5, -3.0, {0.5, 0.5, 1.0}, {-3.0, -2.0, -4.0}},  // lower, not right of it: the new point 1
  };
  // The points are reset for every case because lstfit changes them in place. A trial at P4 equal
  // to P[1] takes the left branch, as the fourth case shows.
  for (const auto& c : cases) {
    real8 p[3] = {0.0, 0.5, 1.0}, e[3] = {-5.0, -2.0, -4.0};
    lstfit(p, e, c.p4, c.e4);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(p[k], c.p[k]) << "P4=" << c.p4 << " E4=" << c.e4 << " k=" << k;
      EXPECT_DOUBLE_EQ(e[k], c.e[k]) << "P4=" << c.p4 << " E4=" << c.e4 << " k=" << k;
    }
  }
}

}  // namespace
}  // namespace mrv
