#include "pushpt.h"

#include <gtest/gtest.h>

#include <vector>

#include "morvane/recnums.h"
#include "rxopt.h"
#include "subvr1.h"
#include "testing/errcapt.h"
#include "testing/rxfix.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

struct PushArrays {
  std::vector<real8> w;
  RxMem m;
  explicit PushArrays(int NVar) {
    m.S = rxsize(NVar, 3, 400, 0, 2);
    m.L = rxlay(m.S);
    w.assign(m.L.E + 8, 0.0);
    m.W = w.data();
  }
};

TEST(PushPt, HistoryHessianAndERose) {
  using namespace og;
  PushArrays a(2);
  const RxMem& m = a.m;
  OptGrdRec g{};
  g.I[MaxHst] = 3;
  g.R[ETol] = 1.0e-7;
  real8* x = m.r(m.L.X);
  real8* f = m.r(m.L.Frc);
  real8* hess = m.r(m.L.Hess);
  real8* fc = m.r(m.L.FCVar);
  for (int k = 0; k < 3; ++k) {
    hess[k] = 1.0 + k;
    fc[k] = 10.0 + k;
  }
  // Pushes of (energy, step, x, force) in a minimum search (NNegEv 0).
  const struct {
    real8 e;
    int4 step;
    real8 f;
    int4 flag;
    bool rose;
    int4 nhist;
  } pushes[] = {
      {-1.0, 1, 0.3, 0, false, 1},           // the first: no shift, ERose false
      {-1.0 + 1.5e-7, 2, 0.2, 0, false, 2},  // up by less than 2 ETol
      {-1.0 + 3.5e-7, 3, 0.1, 0, true, 3},   // up by more
      {-2.0, 4, 0.1, 4, false, 3},           // history full: the oldest drops out
  };
  for (const auto& p : pushes) {
    x[0] = x[1] = p.step;
    f[0] = f[1] = p.f;
    GrdntRec gr{p.e, 2, p.flag};
    g.I[IStpNo] = p.step;
    EXPECT_EQ(pushpt(2, 0, gr, g, m), p.rose) << p.step;
    EXPECT_EQ(g.I[NHist], p.nhist);
    EXPECT_EQ(m.r(m.L.EHist)[0], p.e);
    EXPECT_EQ(m.i(m.L.IStep)[0], p.step);
    EXPECT_EQ(m.r(m.L.XHist)[0], p.step);
  }
  // Newest first; the step of the first push is gone from the kept three.
  EXPECT_EQ(m.i(m.L.IStep)[1], 3);
  EXPECT_EQ(m.i(m.L.IStep)[2], 2);
  EXPECT_EQ(m.r(m.L.XHist)[2 * 2], 2.0);
  EXPECT_EQ(m.r(m.L.FHist)[2], 0.1);
  // The route's force constants (flag 4) became the Hessian; the count at
  // which they arrived is kept.
  EXPECT_EQ(hess[2], 12.0);
  EXPECT_EQ(g.I[IAnFC], 3);
  // In a saddle search ERose is the force norm rising.
  f[0] = f[1] = 0.5;
  GrdntRec gr{-3.0, 2, 0};
  EXPECT_TRUE(pushpt(2, 1, gr, g, m));
  f[0] = f[1] = 0.1;
  EXPECT_FALSE(pushpt(2, 1, gr, g, m));
}

TEST(PushPt, EnergyEntry) {
  TestRwf rwf;
  real8 e[47] = {};
  e[42] = -7.25;
  xwrite(IRwEn, e, 47);
  PushArrays a(2);
  const RxMem& m = a.m;
  const long ncol = 3 * 2 + 3;
  real8* tb = m.r(m.L.PathTb);
  std::fill(tb, tb + 4 * ncol, 9.0);
  testing::internal::CaptureStdout();
  cpcmen(2, m, 3, 3, 0, 1);  // a new row, 2, cleared
  cpcmen(2, m, 3, 3, 1, 1);  // the current row, 1
  testing::internal::GetCapturedStdout();
  for (int k = 0; k < ncol; ++k) EXPECT_EQ(tb[2 * ncol + k], k == 2 ? -7.25 : 0.0);
  EXPECT_EQ(tb[ncol + 2], -7.25);
  EXPECT_EQ(tb[ncol + 1], 9.0);
}

TEST(PushPt, CartesianDisplacementOfTheRealAtoms) {
  // Cards H, X (-1, no atom), H: two parameters, the bond of card 3 to X
  // and a value of cards 1 and 3; U swaps the parameters.
  const int4 ian[3] = {1, -1, 1};
  const int4 ib[8] = {3, 2, 0, 0, 1, 3, 0, 0};
  const real8 bc[24] = {0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  const real8 u[4] = {0, 1, 1, 0};
  real8 dp[9] = {0.1, 0.2};
  real8 cz[9];
  int4 map[3];
  cartdx(ian, 3, bc, ib, u, 2, dp, cz, map);
  EXPECT_EQ(map[0], 1);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[2], 2);
  // Parameter 1 now 0.2 (card 3 along z by 0.2; X nothing), parameter 2
  // 0.1 (card 1 along x, card 3 along y by 0.2).
  const real8 want[9] = {0.1, 0.0, 0.0, 0.0, 0.2, 0.2, 0.0, 0.0, 0.0};
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(cz[k], want[k]) << k;
}

TEST(SubVr1, ValuesInTheOrderOfTheInternalCoordinates) {
  ZBuild b;
  const auto r = b.var("R", 1.0), a = b.var("A", 1.5), d = b.var("D", 2.0);
  b.card(8);
  b.card(8, 1, r);
  b.card(1, 1, b.neg(r), 2, a);
  b.card(1, 2, {1.8}, 1, a, 3, d);
  const real8 v[3] = {1.0, 2.0, 3.0};
  std::vector<real8> x(12, 9.0);
  subvr1(*b.z, 3, v, x.data());
  // Bonds of cards 2, 3, 4; angles of 3, 4; the dihedral of 4; the rest 0.
  EXPECT_EQ(x, (std::vector<real8>{1.0, -1.0, 0.0, 2.0, 2.0, 3.0, 0, 0, 0, 0, 0, 0}));
  std::vector<real8> y(12, 9.0);
  subvr1(*b.z, 0, v, y.data());
  EXPECT_EQ(y[0], 9.0);
  const std::string out = errcapt([&] { subvr1(*b.z, 2, v, x.data()); });
  EXPECT_NE(out.find(" VARIABLE INDEX OF    3 ON CARD   4 IS OUT OF RANGE.  NVAR =   2\n"), std::string::npos) << out;
}

TEST(SubVr1, PhaseOfTheTransitionVector) {
  // H-O-O-H with the dihedral on card 4 and a second angle on card 5.
  ZBuild b;
  const auto r = b.var("R", 1.0), a = b.var("A", 1.5), d = b.var("D", 2.0), s = b.var("S", 1.9);
  b.card(8);
  b.card(8, 1, {2.7});
  b.card(1, 1, r, 2, a);
  b.card(1, 2, {1.8}, 1, {1.7}, 3, b.neg(d));
  b.card(1, 1, {1.8}, 2, {1.7}, 3, s, 1);
  const struct {
    int4 i, j, k, l;
    int4 link;  // the coordinate found: its signed variable, 0 none
  } cases[] = {
      {1, 3, 0, 0, 1},   // bond of card 3 as (1, 3)
      {3, 1, 0, 0, 1},   // and as (3, 1)
      {2, 1, 3, 0, 2},   // angle 2-1-3 given in reverse
      {4, 2, 1, 3, -3},  // dihedral, linked with -1
      {3, 1, 2, 4, -3},  // the same named backwards
      {5, 1, 3, 0, 4},   // second angle of card 5
      {5, 1, 2, 3, 0},   // a dihedral on a second-angle card: none
      {1, 4, 0, 0, 0},   // no such bond
  };
  for (const auto& c : cases) {
    for (real8 sign : {1.0, -1.0}) {
      std::vector<real8> v = {0.5 * sign, -0.3 * sign, 0.2 * sign, 0.7 * sign};
      const std::vector<real8> v0 = v;
      testing::internal::CaptureStdout();
      fxphsz(*b.z, c.i, c.j, c.k, c.l, 4, v.data());
      const std::string out = testing::internal::GetCapturedStdout();
      if (c.link == 0) {
        EXPECT_NE(out.find(" Phase not changed. Could not find coordinate"), std::string::npos) << out;
        EXPECT_EQ(v, v0);
        continue;
      }
      char line[80];
      std::snprintf(line, sizeof line, " Phase changed so that coordinate%4d is positive\n", c.link);
      EXPECT_EQ(out, line) << c.i << c.j << c.k << c.l;
      const int4 k = std::abs(c.link) - 1;
      EXPECT_GT(c.link > 0 ? v[k] : -v[k], 0.0) << c.i << c.j << c.k << c.l;
      EXPECT_EQ(std::fabs(v[0]), 0.5);
    }
  }
}

}  // namespace
}  // namespace mrv
