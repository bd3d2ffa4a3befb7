// The primitive-quartet kernels on their smallest cases: the fast path's
// contraction (FstGd1, FstGdN) by centre pattern and root count, its call
// counts (NFstPs) and its list edge cases; the second-derivative kernel on
// an (ss|ss) quartet, its values by pattern, what each pattern writes and
// leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "intderiv.h"
#include "sys/stop.h"
#include "util/ints/fstd.h"

namespace mrv {
namespace {

// An (ss|ss) quartet's tables: g = 1, one entry (factor 2 x 0.5), every
// root's plain and differentiated values distinct.
struct SsFixture {
  RysCom R;
  FstCom F;
  SsFixture() {
    R.Max = {1, 1, 1, 1, 1, 1, 1};
    F.NOuter = 1;
    F.NInner[0] = 1;
    F.COut[0] = 2.0;
    F.CIn[0] = 0.5;
    for (int r = 0; r < 5; ++r)
      for (int d = 0; d < 3; ++d) {
        F.G2D[d][r] = 1.0 + 0.1 * d + 0.01 * r;
        for (int s = 0; s < 3; ++s)
          R.Xyzip1[static_cast<size_t>(3 + 3 * s + d) * XyzSec + r] = 0.3 + s + 0.1 * d - 0.02 * r;
      }
    f0flat(F);
  }
};

// Each pattern fills its slots (the first shell on each atom but the
// fourth's) with the root sums of the differentiated table times the other
// two, leaves the rest alone, and counts the call under its roots and
// pattern; a pattern outside 1 to 6 fills all three and is not counted.
TEST(FstGd1, SlotsAndCountsByPatternAndRoots) {
  struct Case {
    int roots, patt, word;  // word of NFstPs (0-based), -1 none
    int slots;              // bit s - 1: slot s changed
  };
  const Case cases[] = {{1, 1, 0, 7}, {2, 2, 6, 5}, {3, 3, 12, 1}, {4, 4, 18, 3}, {5, 5, 24, 1},
                        {5, 6, 29, 1}, {3, 7, -1, 7}, {2, 0, -1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patt);
    SsFixture s;
    const double dq = 3.0;
    double f[9];
    for (double& w : f) w = 100.0;
    FstGd1(s.R, s.F, c.patt, c.roots, &dq, f);
    for (int k = 0; k < 30; ++k) EXPECT_EQ(s.F.Zzaazz[k], k == c.word ? 1 : 0) << k;
    for (int sl = 0; sl < 3; ++sl)
      for (int q = 0; q < 3; ++q) {
        const double w = f[3 * q + sl];
        if (!(c.slots & (1 << sl))) {
          EXPECT_EQ(w, 100.0) << "slot " << sl + 1 << " direction " << q;
          continue;
        }
        double e = 0.0;
        for (int r = 0; r < c.roots; ++r) {
          double t = s.R.Xyzip1[static_cast<size_t>(3 + 3 * sl + q) * XyzSec + r];
          for (int o = 0; o < 3; ++o)
            if (o != q) t *= s.F.G2D[o][r];
          e += t;
        }
        EXPECT_NEAR(w, 100.0 + 2.0 * 0.5 * dq * e, 1e-12) << "slot " << sl + 1 << " direction " << q;
      }
  }
}

TEST(FstGd1, ListEdgeCases) {
  // No outer entry: nothing added, the call counted.
  {
    SsFixture s;
    s.F.NOuter = 0;
    f0flat(s.F);
    double f[9] = {}, dq = 1.0;
    FstGd1(s.R, s.F, 1, 2, &dq, f);
    for (double w : f) EXPECT_EQ(w, 0.0);
    EXPECT_EQ(s.F.Zzaazz[1], 1);
  }
  // An outer entry without inner entries moves no density position: the
  // second entry reads the first density element.
  {
    SsFixture s, t;
    s.F.NOuter = 2;
    s.F.NInner[0] = 0;
    s.F.NInner[1] = 1;
    s.F.COut[1] = 2.0;
    f0flat(s.F);
    const double dq[2] = {3.0, 1000.0};
    double f[9] = {}, g[9] = {};
    FstGd1(s.R, s.F, 5, 1, dq, f);
    FstGd1(t.R, t.F, 5, 1, dq, g);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(f[k], g[k], 1e-14) << k;
  }
  // Several densities: density 2 of entry (l, m) at LenD + base(l) + m,
  // and FstGdN with one density gives FstGd1's words, to rounding (the
  // one-density kernel contracts the density per table position first, so
  // it sums in another order).
  {
    SsFixture s, t, u;
    const double dq[4] = {3.0, 0.0, 7.0, 0.0};
    double f[18] = {}, g[9] = {}, h[9] = {};
    FstGdN(s.R, s.F, 2, 2, 1, 3, dq, f);
    FstGd1(t.R, t.F, 1, 3, dq + 2, g);
    FstGdN(u.R, u.F, 2, 1, 1, 3, dq + 2, h);
    for (int k = 0; k < 9; ++k) {
      const double tol = 1e-14 * std::max(1.0, std::abs(g[k]));
      EXPECT_NEAR(f[9 + k], g[k], tol) << k;
      EXPECT_NEAR(h[k], g[k], tol) << k;
    }
  }
}

// Six roots end the link before anything is added or counted.
TEST(FstGd1, SixRootsEndTheLink) {
  SsFixture s;
  double f[9] = {}, dq = 1.0;
  EXPECT_THROW(FstGd1(s.R, s.F, 1, 6, &dq, f), ErrorEnd);
  for (double w : f) EXPECT_EQ(w, 0.0);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(s.F.Zzaazz[k], 0);
}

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
