#include "util/scipcm/srfker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "util/grid/lebedev.h"

namespace mrv {
namespace {

class SrfKer : public DataDirs {};

// One nucleus at the origin and a point on the x axis: potential Z/r, the
// field along x alone (the last of z, y, x), the field gradient diagonal
// Z/r^3, Z/r^3, -2Z/r^3 in the order zz, yy, xx; F is added to.
TEST_F(SrfKer, NuclearFieldOfOneAtomOnAnAxis) {
  const real8 c[3] = {0, 0, 0}, z = 3.0, r = 2.0;
  const real8 x[3] = {r, 0, 0};
  std::vector<real8> f(10, 1.0);
  NucFld(1, x, 1, c, &z, f.data());
  const real8 want[10] = {z / r, 0, 0, z / (r * r), z / (r * r * r), 0, z / (r * r * r), 0, 0, -2 * z / (r * r * r)};
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(f[k], 1.0 + want[k], 1e-15) << k;
}

// Two nuclei off the axes, two points: the field is minus the gradient of
// the potential and the field gradient the gradient of the field (central
// differences), in the stored column orders.
TEST_F(SrfKer, NuclearFieldIsTheGradientOfThePotential) {
  const real8 c[6] = {0.1, -0.3, 0.2, -1.0, 0.4, 0.9}, z[2] = {6.0, 1.0};
  const real8 p[2][3] = {{1.3, 0.7, -0.8}, {-2.0, 1.1, 2.2}};
  auto field = [&](const real8 (*q)[3]) {
    std::vector<real8> x(6), f(20, 0.0);
    for (int k = 0; k < 2; ++k)
      for (int d = 0; d < 3; ++d) x[d * 2 + k] = q[k][d];
    NucFld(2, x.data(), 2, c, z, f.data());
    return f;
  };
  const std::vector<real8> f = field(p);
  const int fcol[3] = {3, 2, 1};  // x, y, z at columns 4, 3, 2
  // d E_a / d b at the column of the pair (a, b): zz yz yy xz xy xx.
  const int gcol[3][3] = {{9, 8, 7}, {8, 6, 5}, {7, 5, 4}};
  const real8 h = 1e-5;
  for (int b = 0; b < 3; ++b) {
    real8 pp[2][3], pm[2][3];
    for (int k = 0; k < 2; ++k)
      for (int d = 0; d < 3; ++d) pp[k][d] = pm[k][d] = p[k][d];
    for (int k = 0; k < 2; ++k) pp[k][b] += h, pm[k][b] -= h;
    const std::vector<real8> fp = field(pp), fm = field(pm);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(f[fcol[b] * 2 + k], -(fp[k] - fm[k]) / (2 * h), 1e-8) << b << k;
      for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(f[gcol[a][b] * 2 + k], (fp[fcol[a] * 2 + k] - fm[fcol[a] * 2 + k]) / (2 * h), 1e-7)
            << a << b << k;
    }
  }
}

// A 302-point sphere with its normals and areas, seen from a point stored
// at its centre: 4 pi.  An empty range gives 0.
TEST_F(SrfKer, SolidAngleOfASphereFromItsCentre) {
  const LebRule& l = lebedev(302);
  const int n = 303;
  const real8 r = 2.7, cen[3] = {0.5, -1.0, 0.25};
  std::vector<real8> x(3 * n), v(3 * n), w(n);
  for (int k = 0; k < 302; ++k) {
    const real8 u[3] = {l.X[k], l.Y[k], l.Z[k]};
    for (int d = 0; d < 3; ++d) x[d * n + k] = cen[d] + r * u[d], v[d * n + k] = u[d];
    w[k] = r * r * l.W[k];
  }
  for (int d = 0; d < 3; ++d) x[d * n + 302] = cen[d];
  EXPECT_NEAR(SolAng(1, 302, 303, n, x.data(), v.data(), w.data()), 4 * std::acos(-1.0), 1e-12);
  EXPECT_EQ(SolAng(5, 4, 303, n, x.data(), v.data(), w.data()), 0.0);
  // All points' sums at once (the pairs taken once for both of their
  // points) are SolAng's over the other points, for a number of points
  // that is no multiple of the vector lanes.
  std::vector<real8> all(n);
  for (int k = 0; k < n; ++k) w[k] *= 1.0 + 0.01 * (k % 7);
  SolAll(n, x.data(), v.data(), w.data(), all.data());
  for (int k = 1; k <= n; ++k) {
    const real8 want = SolAng(1, k - 1, k, n, x.data(), v.data(), w.data()) +
                       SolAng(k + 1, n, k, n, x.data(), v.data(), w.data());
    EXPECT_NEAR(all[k - 1], want, 1e-12 * (1.0 + std::abs(want))) << k;
  }
}

TEST_F(SrfKer, BlockCopyAndSurfaceWarning) {
  std::vector<real8> s = {1, 2, 3, 4, 5, 6}, d(8, 0.0);
  BlkCpy(2, 3, 4, 2, s.data(), d.data());
  EXPECT_EQ(d, (std::vector<real8>{1, 2, 0, 0, 4, 5, 0, 0}));
  BlkCpy(0, 3, 4, 2, s.data(), d.data());
  BlkCpy(2, 3, 4, 0, s.data(), d.data());
  EXPECT_EQ(d, (std::vector<real8>{1, 2, 0, 0, 4, 5, 0, 0}));
  const std::string out = errcapt([] { srfbad(); });
  EXPECT_EQ(out,
            " WARNING!  Serious error in surface integrals.\n"
            " It is probable that some of the solute is outside the cavity and/or\n"
            "parts of the cavity surface cannot be reached from the origin.\n"
            " Try more integration points or a different set of  integration origins.\n"
            " Surface Problems in SciFoc\n");
}

}  // namespace
}  // namespace mrv
