// The second-derivative kernel on an (ss|ss) quartet: its values by
// pattern, what each pattern writes and leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "intderiv.h"

namespace mrv {
namespace {

// (ss|ss): one element per array.  D_X = C_X I and S_XY = C_X C_Y I +
// (dC_X/dY) I, with C and the cross terms from the Rys quantities of the
// quartet (the shift of each centre and the root's B factors); each
// pattern writes only its centres' arrays, and a pattern with two shells
// on A's atom the shared atom's sums into the A arrays alone.
TEST(DDPrim, SsQuartetByPattern) {
  RysCom R;
  R.Max = {1, 1, 1, 1, 1, 1, 1};
  const double al = 0.7, be = 1.3, ga = 0.4, de = 0.9, p = al + be, q = ga + de;
  const double A[3] = {0.1, 0.2, -0.3}, Bc[3] = {1.1, -0.4, 0.5}, C[3] = {-0.6, 0.8, 0.2}, D[3] = {0.3, 1.2, -0.9};
  double P[3], Q[3];
  for (int d = 0; d < 3; ++d) P[d] = (al * A[d] + be * Bc[d]) / p, Q[d] = (ga * C[d] + de * D[d]) / q;
  const double t2 = 0.37, rho = p * q / (p + q);
  // The shift terms and the cross terms as the Rys quantities give them.
  const double b10 = (1 - rho * t2 / p) / (2 * p), b01 = (1 - rho * t2 / q) / (2 * q), b00 = t2 / (2 * (p + q));
  R.Alpha = {al, be, ga, de};
  R.A[0] = b00, R.A[1] = b10, R.A[2] = b01;
  for (int d = 0; d < 3; ++d) {
    R.A[3 + d] = (P[d] - A[d]) + rho * t2 / p * (Q[d] - P[d]);
    R.A[6 + d] = (Q[d] - C[d]) + rho * t2 / q * (P[d] - Q[d]);
    R.Ccpq[d][3 * d + 2] = A[d] - Bc[d];
    R.Ccpq[3 + d][3 * d + 2] = C[d] - D[d];
  }
  double CX[3][3];
  for (int d = 0; d < 3; ++d) {
    CX[0][d] = 2 * al * ((P[d] - A[d]) + rho * t2 / p * (Q[d] - P[d]));
    CX[1][d] = 2 * be * ((P[d] - Bc[d]) + rho * t2 / p * (Q[d] - P[d]));
    CX[2][d] = 2 * ga * ((Q[d] - C[d]) + rho * t2 / q * (P[d] - Q[d]));
  }
  const double cross[3][3] = {{2 * al * (2 * al * b10 - 1), 2 * al * 2 * be * b10, 2 * al * 2 * ga * b00},
                              {2 * be * 2 * al * b10, 2 * be * (2 * be * b10 - 1), 2 * be * 2 * ga * b00},
                              {2 * ga * 2 * al * b00, 2 * ga * 2 * be * b00, 2 * ga * (2 * ga * b01 - 1)}};
  // The weight times the prefactor stands in the z factor.
  const double wr = 1.6, pref = 0.5, I[3] = {1.0, 1.0, 0.8};
  auto pix = [](int X, int Y) { return X == 0 ? Y : X == 1 ? 2 + Y : 5; };
  struct Case {
    int patt, comb, cents;  // comb: the second centre shares A's atom; cents: centre bits
  };
  const Case cases[] = {{5, 0, 1}, {4, 0, 3}, {2, 0, 5}, {7, 0, 7}, {1, 0, 7}, {6, 1, 3}, {3, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patt);
    DDWork W;
    for (int k = 0; k < 30; ++k) W.A(k)[0] = 1e6;
    int n = 0;
    DDPrim(R, c.patt, 1, n, &wr, pref, W);
    EXPECT_EQ(n, 1);
    const int Y = c.cents & 2 ? 1 : 2;  // the second centre of AB and AC
    for (int m = 0; m < 3; ++m) {
      EXPECT_NEAR(W.A(m)[0], I[m], 1e-15);
      for (int X = 0; X < 3; ++X) {
        const double* dx = W.A(3 + 3 * X + m);
        if (!(c.cents & (1 << X)) || (c.comb && X != 0)) {
          EXPECT_EQ(*dx, 1e6) << "D " << X << " " << m;
          continue;
        }
        double e = CX[X][m] * I[m];
        if (c.comb) e += CX[Y][m] * I[m];
        EXPECT_NEAR(*dx, e, 1e-12) << "D " << X << " " << m;
      }
      for (int X = 0; X < 3; ++X)
        for (int Z = X; Z < 3; ++Z) {
          const double sv = W.A(12 + 6 * m + pix(X, Z))[0];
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
