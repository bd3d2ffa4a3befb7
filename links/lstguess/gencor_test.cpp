// Structures on the path: exact distances for up to four atoms, the
// derivatives of the fit's function, and the fit's minimum for more atoms
// against an independent minimiser over all Cartesian coordinates.
#include "gencor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "coince.h"
#include "testing/lstfix.h"

namespace mrv {
namespace {

using lsttest::dist;

// Both ends with atom 1 at the origin, turned into the frame of the path.
std::vector<real8> frame(std::vector<real8> C) {
  const int n = static_cast<int>(C.size()) / 3;
  for (int i = n - 1; i >= 0; --i)
    for (int u = 0; u < 3; ++u) C[3 * i + u] -= C[u];
  lstfrm(6, 0, n, nullptr, C.data());
  return C;
}

// GenCor with the driver's layout of R, W, DP, Y and RC in one block.
struct Gen {
  int n;
  std::vector<real8> blk, x, g, h, st, ev, evec, s1, s2, cx;
  explicit Gen(int N) : n(N) {
    const std::size_t n3 = 3 * N, t = n3 * (n3 + 1) / 2;
    blk.assign(3 * t + 2 * n3, 0.0);
    x.assign(n3, 0.0), g = st = ev = s1 = s2 = cx = x;
    h.assign(n3 * n3, 0.0), evec = h;
  }
  std::size_t t() const { return 3 * n * (3 * n + 1) / 2; }
  real8* dp() { return blk.data() + 2 * t(); }
  bool run(const std::vector<real8>& CR, const std::vector<real8>& CP, real8 P) {
    bool ok = false;
    GenCor(6, 0, n, nullptr, CR.data(), CP.data(), cx.data(), P, blk.data(), blk.data() + t(), dp(),
           blk.data() + 2 * t() + 3 * n, x.data(), g.data(), h.data(), st.data(), ev.data(), evec.data(), s1.data(),
           s2.data(), true, ok);
    return ok;
  }
};

// A reactant of six atoms (bohr) and a product with a group turned and a
// bond stretched: a skew structure, no symmetry to make the fit degenerate.
const std::vector<real8> React6 = {0.0,  0.0, 0.0,  0.1,  0.2,  2.6,  1.9, 0.1, -0.7,
                                   -1.0, 1.7, -0.6, -0.9, -1.8, -0.5, 2.4, 1.5, 3.3};
const std::vector<real8> Prod6 = {0.0,  0.1, 0.0,  -0.2, 0.3,  2.9,  1.7,  -0.6, -0.9,
                                  -1.4, 1.2, -0.9, -0.3, -1.9, -0.2, -1.6, 1.9,  3.6};

TEST(GenCor, EndsAreTakenAsTheyAre) {
  Gen g(6);
  const std::vector<real8> r = frame(React6), p = frame(Prod6);
  ASSERT_TRUE(g.run(r, p, 0.00005));
  EXPECT_EQ(g.cx, r);
  ASSERT_TRUE(g.run(r, p, 0.99995));
  EXPECT_EQ(g.cx, p);
}

TEST(GenCor, UpToFourAtomsTheDistancesAreExact) {
  for (int n : {2, 3, 4}) {
    const std::vector<real8> r = frame({React6.begin(), React6.begin() + 3 * n});
    const std::vector<real8> p = frame({Prod6.begin(), Prod6.begin() + 3 * n});
    for (real8 t : {0.1, 0.5, 0.73}) {
      Gen g(n);
      ASSERT_TRUE(g.run(r, p, t));
      for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
          EXPECT_NEAR(dist(g.cx, i, j), (1 - t) * dist(r, i, j) + t * dist(p, i, j), 1e-12)
              << n << " atoms, p=" << t << ", pair " << i + 1 << "," << j + 1;
      // The frame: atom 2 on +z, atom 3 in the xz-plane at x >= 0, atom 4 on +y.
      EXPECT_EQ(g.cx[3], 0.0);
      EXPECT_EQ(g.cx[4], 0.0);
      if (n > 2) {
        EXPECT_EQ(g.cx[7], 0.0);
        EXPECT_GE(g.cx[6], 0.0);
      }
      if (n > 3) {
        EXPECT_GT(g.cx[10], 0.0);
      }
    }
  }
}

TEST(GenCor, PathDerivativeOfThePlacedAtoms) {
  // DP against central differences of the structures themselves.
  const std::vector<real8> r = frame({React6.begin(), React6.begin() + 9});
  const std::vector<real8> p = frame({Prod6.begin(), Prod6.begin() + 9});
  Gen g(3), up(3), dn(3);
  const real8 t = 0.4, h = 1e-5;
  ASSERT_TRUE(g.run(r, p, t) && up.run(r, p, t + h) && dn.run(r, p, t - h));
  for (int k : {5, 6, 8}) EXPECT_NEAR(g.dp()[k], (up.cx[k] - dn.cx[k]) / (2 * h), 1e-7) << k;
}

TEST(LSFun1, DerivativesAgreeWithTheFunction) {
  const int n = 5, nv = 3 * n - 6;
  std::vector<real8> rr(n * (n + 1) / 2), w(rr.size()), y(3 * n), rc(rr.size());
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const std::size_t k = static_cast<std::size_t>(i) * (i + 1) / 2 + j;
      rr[k] = 1.5 + 0.1 * i + 0.07 * j;
      w[k] = 1.0 / std::pow(rr[k], 4);
    }
  std::vector<real8> x = {2.1, 1.3, 0.4, -0.8, 1.1, 0.9, 0.5, -1.2, 1.7};
  std::vector<real8> g(nv), h(nv * nv), g2(nv), h2(nv * nv);
  real8 f = 0.0;
  LSFun1(6, 0, nv, n, rr.data(), w.data(), y.data(), rc.data(), x.data(), f, g.data(), h.data());
  const real8 d = 1e-5;
  for (int k = 0; k < nv; ++k) {
    std::vector<real8> xp = x, xm = x;
    xp[k] += d;
    xm[k] -= d;
    real8 fp = 0.0, fm = 0.0;
    LSFun1(6, 0, nv, n, rr.data(), w.data(), y.data(), rc.data(), xp.data(), fp, g2.data(), h2.data());
    const std::vector<real8> gp = g2;
    LSFun1(6, 0, nv, n, rr.data(), w.data(), y.data(), rc.data(), xm.data(), fm, g2.data(), h2.data());
    EXPECT_NEAR(g[k], (fp - fm) / (2 * d), 1e-8) << "gradient " << k;
    for (int l = 0; l < nv; ++l) EXPECT_NEAR(h[k * nv + l], (gp[l] - g2[l]) / (2 * d), 1e-7) << k << "," << l;
  }
}

// The reference: the weighted misfit over all 3N Cartesian coordinates,
// minimised by BFGS with a backtracking line search, from the linear
// interpolation of the coordinates.
real8 misfit(int N, const std::vector<real8>& R, const std::vector<real8>& C, std::vector<real8>* G) {
  real8 f = 0.0;
  if (G != nullptr) G->assign(3 * N, 0.0);
  for (int i = 1; i < N; ++i)
    for (int j = 0; j < i; ++j) {
      const real8 r = R[i * N + j], w = 1.0 / std::pow(r, 4), s = dist(C, i, j);
      f += w * (s - r) * (s - r);
      if (G != nullptr)
        for (int u = 0; u < 3; ++u) {
          const real8 gu = 2 * w * (s - r) * (C[3 * i + u] - C[3 * j + u]) / s;
          (*G)[3 * i + u] += gu;
          (*G)[3 * j + u] -= gu;
        }
    }
  return f;
}

real8 bfgs(int N, const std::vector<real8>& R, std::vector<real8>& C) {
  const int m = 3 * N;
  std::vector<real8> hinv(m * m, 0.0), g, gn, d(m), s(m), yv(m);
  for (int k = 0; k < m; ++k) hinv[k * m + k] = 1.0;
  real8 f = misfit(N, R, C, &g);
  for (int it = 0; it < 5000; ++it) {
    real8 gg = 0.0;
    for (real8 v : g) gg = std::max(gg, std::fabs(v));
    if (gg < 1e-13) break;
    for (int k = 0; k < m; ++k) {
      d[k] = 0.0;
      for (int l = 0; l < m; ++l) d[k] -= hinv[k * m + l] * g[l];
    }
    real8 a = 1.0, fn = 0.0, gd = 0.0;
    for (int k = 0; k < m; ++k) gd += g[k] * d[k];
    std::vector<real8> cn(m);
    for (int ls = 0; ls < 60; ++ls, a *= 0.5) {
      for (int k = 0; k < m; ++k) cn[k] = C[k] + a * d[k];
      fn = misfit(N, R, cn, &gn);
      if (fn <= f + 1e-4 * a * gd) break;
    }
    real8 sy = 0.0;
    for (int k = 0; k < m; ++k) {
      s[k] = cn[k] - C[k];
      yv[k] = gn[k] - g[k];
      sy += s[k] * yv[k];
    }
    C = cn, f = fn, g = gn;
    if (sy <= 1e-300) continue;
    // H <- (I - rho s y') H (I - rho y s') + rho s s'
    std::vector<real8> hy(m, 0.0);
    real8 yhy = 0.0;
    for (int k = 0; k < m; ++k)
      for (int l = 0; l < m; ++l) hy[k] += hinv[k * m + l] * yv[l];
    for (int k = 0; k < m; ++k) yhy += yv[k] * hy[k];
    const real8 rho = 1.0 / sy;
    for (int k = 0; k < m; ++k)
      for (int l = 0; l < m; ++l)
        hinv[k * m + l] += -rho * (s[k] * hy[l] + hy[k] * s[l]) + (rho * rho * yhy + rho) * s[k] * s[l];
  }
  return f;
}

// The interpolated distances at t (N x N) and the interpolated
// coordinates, the start of the fits.
std::vector<real8> targets(int N, const std::vector<real8>& R, const std::vector<real8>& P, real8 T) {
  std::vector<real8> rr(N * N, 0.0);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) rr[i * N + j] = (1 - T) * dist(R, i, j) + T * dist(P, i, j);
  return rr;
}
std::vector<real8> between(const std::vector<real8>& R, const std::vector<real8>& P, real8 T) {
  std::vector<real8> c(R.size());
  for (std::size_t k = 0; k < c.size(); ++k) c[k] = (1 - T) * R[k] + T * P[k];
  return c;
}

TEST(GenCor, MoreAtomsReachTheMinimumOfTheMisfit) {
  for (int n : {5, 6}) {
    const std::vector<real8> r = frame({React6.begin(), React6.begin() + 3 * n});
    const std::vector<real8> p = frame({Prod6.begin(), Prod6.begin() + 3 * n});
    for (real8 t : {0.3, 0.6}) {
      const std::vector<real8> rr = targets(n, r, p, t);
      std::vector<real8> ref = between(r, p, t);
      const real8 fref = bfgs(n, rr, ref);
      Gen g(n);
      ASSERT_TRUE(g.run(r, p, t));
      const real8 f = misfit(n, rr, g.cx, nullptr);
      EXPECT_NEAR(f, fref, 1e-9 * std::max(1.0, fref)) << n << " atoms, p=" << t;
      // The same structure up to its frame: every distance.
      for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) EXPECT_NEAR(dist(g.cx, i, j), dist(ref, i, j), 1e-5) << i << "," << j;
      // Weights R**-4: the shortest distances are met most closely.
      real8 worst_short = 0.0, worst_long = 0.0;
      for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
          const real8 e = std::fabs(dist(g.cx, i, j) - rr[i * n + j]);
          (rr[i * n + j] < 2.8 ? worst_short : worst_long) =
              std::max(rr[i * n + j] < 2.8 ? worst_short : worst_long, e);
        }
      EXPECT_LE(worst_short, worst_long + 1e-12) << n << " atoms, p=" << t;
    }
  }
}

// CH3NC -> CH3CN, the atoms in the product's order (Cm, C, N, H, H, H;
// bohr): C and N swap their places on the axis of both ends.  The start
// of the fit, the interpolated coordinates, has Cm, C and N on one line
// (C and N 0.005 angstrom apart), where the misfit has no gradient that
// would bend the chain: a search from there stops on a saddle (misfit
// 2e-2 against a minimum of 1e-3, Cm-N short of its target 2.02 angstrom
// by more than 0.25 angstrom).
std::vector<real8> methyl(real8 Z2, real8 Z3) {
  const real8 a = 0.529177210903, ch = 1.09 / a, t = 109.5 * std::acos(-1.0) / 180.0;
  std::vector<real8> c = {0, 0, 0, 0, 0, Z2 / a, 0, 0, Z3 / a};
  for (int k = 0; k < 3; ++k) {
    const real8 f = 2.0 * std::acos(-1.0) * k / 3.0;
    c.insert(c.end(), {ch * std::sin(t) * std::cos(f), ch * std::sin(t) * std::sin(f), ch * std::cos(t)});
  }
  return c;
}

TEST(GenCor, ACollinearStartEndsAtTheMinimumNotTheSaddle) {
  const int n = 6;
  const std::vector<real8> r = frame(methyl(2.59, 1.42)), p = frame(methyl(1.46, 2.62));
  const real8 t = 0.5;
  const std::vector<real8> rr = targets(n, r, p, t);
  // The reference minimiser from the interpolated start stays on the line
  // (the saddle); started from the fit's structure, a little displaced, it
  // comes back to the fit's misfit: the fit is at a minimum.
  std::vector<real8> line = between(r, p, t);
  const real8 fsad = bfgs(n, rr, line);
  Gen g(n);
  ASSERT_TRUE(g.run(r, p, t));
  const real8 f = misfit(n, rr, g.cx, nullptr);
  std::vector<real8> near = g.cx;
  for (int k = 0; k < 3 * n; ++k) near[k] += 1e-3 * std::sin(1.0 + k);
  EXPECT_NEAR(bfgs(n, rr, near), f, 1e-10);
  EXPECT_GT(fsad, 1e-2);
  EXPECT_LT(f, 0.1 * fsad);
  EXPECT_LT(dist(line, 0, 2), rr[2] - 0.5);
  // Cm-N near its target (2.02 angstrom; 1.50 on the saddle), the chain
  // bent: N off the axis of Cm and C.
  EXPECT_NEAR(dist(g.cx, 0, 2), rr[2], 0.05);
  EXPECT_GT(std::fabs(g.cx[6]), 0.5);
}

}  // namespace
}  // namespace mrv
