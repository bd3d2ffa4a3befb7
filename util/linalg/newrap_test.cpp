#include "util/linalg/newrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mrv {
namespace {

TEST(Quad, VertexOfTheParabola) {
  // y = c (x - 0.3)^2 + 2 sampled at three points, in any order.
  for (real8 c : {-4.0, 3.0}) {
    const real8 xs[3] = {0.9, 0.0, 0.5};
    real8 ys[3];
    for (int k = 0; k < 3; ++k) ys[k] = c * (xs[k] - 0.3) * (xs[k] - 0.3) + 2.0;
    real8 xm = 0.0, ym = 0.0;
    EXPECT_EQ(quad(xs, ys, xm, ym), c < 0 ? 1 : -1);
    EXPECT_NEAR(xm, 0.3, 1e-14);
    EXPECT_NEAR(ym, 2.0, 1e-14);
  }
  // Three points on a line, two equal abscissae: no vertex.
  const real8 x1[3] = {0.0, 0.5, 1.0}, y1[3] = {1.0, 2.0, 3.0};
  const real8 x2[3] = {0.0, 0.5, 0.5}, y2[3] = {1.0, 2.0, 1.0};
  real8 xm = 1.0, ym = 1.0;
  EXPECT_EQ(quad(x1, y1, xm, ym), 0);
  EXPECT_EQ(quad(x2, y2, xm, ym), 0);
  EXPECT_EQ(xm, 0.0);
}

TEST(Lintrp, PointOnTheLine) {
  const real8 a[2] = {1.0, -2.0}, b[2] = {3.0, 2.0};
  real8 c[2];
  lintrp(2, 0.25, b, a, c);
  EXPECT_DOUBLE_EQ(c[0], 1.5);
  EXPECT_DOUBLE_EQ(c[1], -1.0);
}

// f = (x - 1)^4 + (x - y)^2 + (y + z - 3)^2, smallest (0) at (1, 1, 2); the
// quartic's curvature vanishes there, so x converges linearly.
void fun(int4, int4, int4, real8*, const real8* X, real8& F, real8* G, real8* H) {
  const real8 x = X[0], y = X[1], z = X[2];
  F = std::pow(x - 1, 4) + (x - y) * (x - y) + (y + z - 3) * (y + z - 3);
  G[0] = 4 * std::pow(x - 1, 3) + 2 * (x - y);
  G[1] = -2 * (x - y) + 2 * (y + z - 3);
  G[2] = 2 * (y + z - 3);
  const real8 h[9] = {12 * (x - 1) * (x - 1) + 2, -2, 0, -2, 4, 2, 0, 2, 2};
  for (int k = 0; k < 9; ++k) H[k] = h[k];
}

// f = (x^2 - 1)^2 + y^2: its second derivatives are indefinite for
// |x| < 1/sqrt(3); minima at x = +-1, y = 0.
void well(int4, int4, int4, real8*, const real8* X, real8& F, real8* G, real8* H) {
  const real8 x = X[0], y = X[1];
  F = (x * x - 1) * (x * x - 1) + y * y;
  G[0] = 4 * x * (x * x - 1);
  G[1] = 2 * y;
  H[0] = 12 * x * x - 4;
  H[1] = H[2] = 0.0;
  H[3] = 2.0;
}

struct Work {
  std::vector<real8> g, h, st, ev, evec, s1, s2;
  explicit Work(int n) : g(n), h(n * n), st(n), ev(n), evec(n * n), s1(n), s2(n) {}
};

TEST(Newrap, MinimumOfAConvexFunction) {
  std::vector<real8> x{-2.0, 4.0, 5.0};
  Work w(3);
  bool ok = false;
  newrap(6, 0, 3, fun, nullptr, x.data(), w.g.data(), w.h.data(), w.st.data(), w.ev.data(), w.evec.data(), w.s1.data(),
         w.s2.data(), 0.01, 0.0, 100, true, ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(x[0], 1.0, 1e-3);
  EXPECT_NEAR(x[1], x[0], 1e-6);
  EXPECT_NEAR(x[1] + x[2], 3.0, 1e-6);
}

TEST(Newrap, IndefiniteStart) {
  // By magnitude, the first steps go downhill to the minimum at x = 1;
  // the plain Newton step refuses to start.
  Work w(2);
  std::vector<real8> x{0.2, 0.5};
  bool ok = false;
  newrap(6, 0, 2, well, nullptr, x.data(), w.g.data(), w.h.data(), w.st.data(), w.ev.data(), w.evec.data(), w.s1.data(),
         w.s2.data(), 0.01, 0.0, 100, true, ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(x[0], 1.0, 1e-10);
  EXPECT_NEAR(x[1], 0.0, 1e-10);
  x = {0.2, 0.5};
  newrap(6, 0, 2, well, nullptr, x.data(), w.g.data(), w.h.data(), w.st.data(), w.ev.data(), w.evec.data(), w.s1.data(),
         w.s2.data(), 0.01, 0.0, 100, false, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(x[0], 0.2);
}

}  // namespace
}  // namespace mrv
