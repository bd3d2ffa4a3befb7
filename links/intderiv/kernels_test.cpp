// The second-derivative kernels on an (ss|ss) quartet: what each member
// writes and leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "intderiv.h"

namespace mrv {
namespace {

// (ss|ss): one element per array.  D_X = C_X I and S_XY = C_X D_Y +
// (dC_X/dY) I, with C and the cross terms from the quartet's words; each
// member writes only its centres' arrays, and with the combine flag the
// shared atom's sums into the A arrays, leaving S_AY and S_YY alone.
TEST(D2XYZ, SsQuartetByMember) {
  RysCom R;
  R.Max = {1, 1, 1, 1, 1, 1, 1};
  const double al = 0.7, be = 1.3, ga = 0.4, de = 0.9, p = al + be, q = ga + de;
  const double A[3] = {0.1, 0.2, -0.3}, Bc[3] = {1.1, -0.4, 0.5}, C[3] = {-0.6, 0.8, 0.2}, D[3] = {0.3, 1.2, -0.9};
  double P[3], Q[3];
  for (int d = 0; d < 3; ++d) P[d] = (al * A[d] + be * Bc[d]) / p, Q[d] = (ga * C[d] + de * D[d]) / q;
  double* w = R.IpDrv.data() - 1;
  w[1] = 0.5 / p, w[2] = 0.5 / q, w[3] = al / p, w[4] = be / p, w[5] = ga / q, w[6] = de / q;
  for (int d = 0; d < 3; ++d) {
    w[7 + d] = Q[d] - P[d];
    w[10 + d] = -2.0 * al * be / p * (A[d] - Bc[d]);
    w[13 + d] = -2.0 * ga * de / q * (C[d] - D[d]);
  }
  w[16] = 2 * al, w[17] = 2 * be, w[18] = 2 * ga;
  const double t2 = 0.37, rho = p * q / (p + q), u = 2 * rho * t2;
  // The shift terms and the cross terms as the Rys quantities give them.
  const double b10 = (1 - rho * t2 / p) / (2 * p), b01 = (1 - rho * t2 / q) / (2 * q), b00 = t2 / (2 * (p + q));
  double CX[3][3];
  for (int d = 0; d < 3; ++d) {
    CX[0][d] = 2 * al * ((P[d] - A[d]) + rho * t2 / p * (Q[d] - P[d]));
    CX[1][d] = 2 * be * ((P[d] - Bc[d]) + rho * t2 / p * (Q[d] - P[d]));
    CX[2][d] = 2 * ga * ((Q[d] - C[d]) + rho * t2 / q * (P[d] - Q[d]));
  }
  const double cross[3][3] = {{2 * al * (2 * al * b10 - 1), 2 * al * 2 * be * b10, 2 * al * 2 * ga * b00},
                              {2 * be * 2 * al * b10, 2 * be * (2 * be * b10 - 1), 2 * be * 2 * ga * b00},
                              {2 * ga * 2 * al * b00, 2 * ga * 2 * be * b00, 2 * ga * (2 * ga * b01 - 1)}};
  const double I[3] = {1.0, 1.0, 0.8};
  auto pix = [](int X, int Y) { return X == 0 ? Y : X == 1 ? 2 + Y : 5; };
  struct Case {
    int member, comb, cents;  // member 0 A, 1 AB, 2 AC, 3 ABC; cents: centre bits
  };
  const Case cases[] = {{0, 0, 1}, {1, 0, 3}, {2, 0, 5}, {3, 0, 7}, {1, 1, 3}, {2, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member * 10 + c.comb);
    DDWork W;
    for (auto& a : W.A) a[0] = 1e6;
    for (int m = 0; m < 3; ++m) W.A[m][0] = I[m];
    switch (c.member) {
      case 0:
        D2XYZA(R, u, W, 1);
        break;
      case 1:
        D2XYZAB(R, u, W, 1, c.comb);
        break;
      case 2:
        D2XYZAC(R, u, W, 1, c.comb);
        break;
      default:
        D2XYZABC(R, u, W, 1);
    }
    const int Y = c.cents & 2 ? 1 : 2;  // the second centre of AB and AC
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(W.A[m][0], I[m]);
      for (int X = 0; X < 3; ++X) {
        const double* dx = &W.A[3 + 3 * X + m][0];
        if (!(c.cents & (1 << X))) {
          EXPECT_EQ(*dx, 1e6) << "D " << X << " " << m;
          continue;
        }
        double e = CX[X][m] * I[m];
        if (c.comb && X == 0) e += CX[Y][m] * I[m];
        EXPECT_NEAR(*dx, e, 1e-12) << "D " << X << " " << m;
      }
      for (int X = 0; X < 3; ++X)
        for (int Z = X; Z < 3; ++Z) {
          const double sv = W.A[12 + 6 * m + pix(X, Z)][0];
          const bool written = (c.cents & (1 << X)) && (c.cents & (1 << Z)) && !(c.comb && Z != 0);
          if (!written) {
            EXPECT_EQ(sv, 1e6) << "S " << X << Z << " " << m;
            continue;
          }
          auto s2 = [&](int a, int b) { return CX[a][m] * CX[b][m] * I[m] + cross[a][b] * I[m]; };
          const double e = c.comb ? s2(0, 0) + 2 * s2(0, Y) + s2(Y, Y) : s2(X, Z);
          EXPECT_NEAR(sv, e, 1e-12) << "S " << X << Z << " " << m;
        }
    }
  }
}

}  // namespace
}  // namespace mrv
