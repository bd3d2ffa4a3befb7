#include "util/scipcm/solpru.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/errcapt.h"

namespace mrv {
namespace {

// Points on the x axis with weights and potentials, pruned.
struct Grid {
  Grid(std::vector<real8> X, std::vector<real8> W, std::vector<real8> V)
      : x(std::move(X)), w(std::move(W)), v(std::move(V)) {}
  std::vector<real8> x, w, v;
  std::vector<int4> irep, ired, iold;
  int4 nred = -1;
  std::string out;
  void run(real8 PtThr, real8 PhiThr, int IPrint = 0, long Cap = 1000, bool Capture = true) {
    const int n = static_cast<int>(w.size());
    std::vector<real8> xs(3 * n, 0.0), dist(n), key(n);
    for (int i = 0; i < n; ++i) xs[i] = x[i], xs[n + i] = 0.01 * i * i, xs[2 * n + i] = -0.02 * i;
    irep.assign(n, 0), ired.assign(n, 0), iold.assign(n, 0);
    std::vector<int4> istat(n), list(Cap > 0 ? Cap : 1);
    std::vector<long> order(n);
    if (Capture) testing::internal::CaptureStdout();
    SolPru(6, IPrint, 1.0e-7, n, nred, PtThr, PhiThr, xs.data(), w.data(), v.data(), irep.data(), ired.data(),
           iold.data(), istat.data(), dist.data(), order.data(), key.data(), list.data(), Cap);
    if (Capture) out = testing::internal::GetCapturedStdout();
  }
};

// Thresholds of zero (merging off) keep every point as it is.
TEST(SolPru, ZeroThresholdKeepsEveryPoint) {
  Grid g{{0, 0.01, 0.02, 0.03}, {1, 1, 2, 3}, {1, 1, 1, 1}};
  g.run(0.0, 0.0, 1);
  EXPECT_EQ(g.nred, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.irep[i], i + 1);
    EXPECT_EQ(g.ired[i], i + 1);
    EXPECT_EQ(g.iold[i], i + 1);
  }
  EXPECT_NE(g.out.find("        4 points reduced to        4, PhiThr=0.000 PtThr=0.000"), std::string::npos) << g.out;
}

// Cases of the rules, each with the representatives and the reduced grid
// they give.
TEST(SolPru, RepresentativesByTheRules) {
  struct Case {
    const char* what;
    Grid g;
    std::vector<int4> irep, ired;
  };
  std::vector<Case> cases = {
      // 1 and 2 of equal weight are both replaced; 3 takes them both.
      {"equal-weight pair", {{0.0, 0.1, 0.2}, {1.0, 1.0, 2.0}, {1, 1, 1}}, {3, 3, 3}, {0, 0, 1}},
      // The centre of a star has more neighbours than its satellites: it
      // keeps itself and they take it.
      {"star", {{-0.1, 0.0, 0.1}, {0.5, 1.0, 0.7}, {1, 1, 1}}, {2, 2, 2}, {0, 1, 0}},
      // Weights below 0.01: the neighbour count still ranks first, so an
      // isolated point of larger weight does not end the choosing.
      {"small weights", {{-0.1, 0.0, 0.1, 5.0}, {5e-4, 3e-4, 7e-4, 9e-4}, {1, 1, 1, 1}}, {2, 2, 2, 4}, {0, 1, 0, 2}},
      // Close, but their potentials differ by more than the ratio.
      {"potentials apart", {{0.0, 0.1}, {1.0, 2.0}, {1.0, 1.5}}, {1, 2}, {1, 2}},
      {"potentials near", {{0.0, 0.1}, {1.0, 2.0}, {1.0, 1.01}}, {2, 2}, {0, 1}},
      // A largest potential of zero gives no ratio, so no neighbour.
      {"potentials zero", {{0.0, 0.1}, {1.0, 2.0}, {0.0, 0.0}}, {1, 2}, {1, 2}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.g.run(0.15, 0.03);
    EXPECT_EQ(c.g.irep, c.irep);
    EXPECT_EQ(c.g.ired, c.ired);
    int4 nred = 0;
    for (size_t i = 0; i < c.ired.size(); ++i)
      if (c.ired[i] > 0) {
        EXPECT_EQ(c.g.iold[c.ired[i] - 1], static_cast<int4>(i + 1));
        ++nred;
      }
    EXPECT_EQ(c.g.nred, nred);
  }
}

// The trace of every step at print level 2.
TEST(SolPru, TraceLines) {
  Grid g{{-0.1, 0.0, 0.1}, {0.5, 1.0, 0.7}, {1, 1, 1}};
  g.run(0.15, 0.03, 2);
  for (const char* line :
       {" Point        1 (       2) has        2 neighbours:        3        1\n",
        " Looking at pt        2, ne        1 (       3)\n Less Neighbs\n",
        " Looking at pt        3, ne        1 (       2)\n Chose this neighbour\n",
        " Point        1 is represented by point        2\n", " Point        2 is subspace point        1\n",
        "        3 points reduced to        1, PhiThr=0.030 PtThr=0.150\n"})
    EXPECT_NE(g.out.find(line), std::string::npos) << line << "\n" << g.out;
}

TEST(SolPru, Failures) {
  Grid a{{-0.1, 0.0, 0.1}, {0.5, 1.0, 0.7}, {1, 1, 1}};
  EXPECT_NE(errcapt([&] { a.run(0.15, 0.03, 0, 3, false); }).find("Out of Mem: SolPru"), std::string::npos);
  // A pair of equal weight alone: neither has anyone to take it.
  Grid b{{0.0, 0.1}, {1.0, 1.0}, {1, 1}};
  const std::string out = errcapt([&] { b.run(0.15, 0.03, 0, 1000, false); });
  EXPECT_NE(out.find(" Couldn't find substitute for point       1 - this grid is weird.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" FUBAR in grid."), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
