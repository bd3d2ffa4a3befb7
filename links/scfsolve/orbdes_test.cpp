#include "orbdes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "util/linalg/linalg.h"

namespace mrv {
namespace {

using Mat = std::vector<real8>;  // column-major, square

Mat matmul(int4 n, const Mat& a, const Mat& b) {
  Mat c(wlen(n) * n, 0.0);
  for (int4 j = 0; j < n; ++j)
    for (int4 k = 0; k < n; ++k)
      for (int4 i = 0; i < n; ++i) c[i + wlen(j) * n] += a[i + wlen(k) * n] * b[k + wlen(j) * n];
  return c;
}

// exp(K) by its power series, the reference for the closed form.
Mat expser(int4 n, const Mat& k) {
  Mat e(wlen(n) * n, 0.0), t(wlen(n) * n, 0.0);
  for (int4 i = 0; i < n; ++i) e[i + wlen(i) * n] = t[i + wlen(i) * n] = 1.0;
  for (int p = 1; p < 40; ++p) {
    t = matmul(n, t, k);
    for (real8& v : t) v /= p;
    for (std::size_t q = 0; q < e.size(); ++q) e[q] += t[q];
  }
  return e;
}

// The antisymmetric K of the rotations Kap, as rotblk lays them out.
Mat kmat(int4 m, const std::vector<int4>& norb, const std::vector<int4>& nocc, const std::vector<real8>& kap) {
  Mat k(wlen(m) * m, 0.0);
  std::size_t ik = 0;
  for (std::size_t b = 0, off = 0; b < norb.size(); off += norb[b++])
    for (int4 i = 0; i < nocc[b]; ++i)
      for (int4 a = nocc[b]; a < norb[b]; ++a, ++ik) {
        k[(off + a) + (off + i) * m] = kap[ik];
        k[(off + i) + (off + a) * m] = -kap[ik];
      }
  return k;
}

// The closed form of exp(K) against its power series, for rotations small
// and large (beyond pi/2) and for blocks with one occupied or one virtual
// orbital or none of either; the orbitals stay orthonormal and each block
// keeps to itself.
TEST(OrbDes, RotationIsTheExponential) {
  const struct {
    const char* what;
    std::vector<int4> norb, nocc;
    real8 size;
  } cases[] = {
      {"one block, small turns", {6}, {2}, 0.05},
      {"one block, large turns", {6}, {3}, 1.5},
      {"three blocks", {4, 3, 2}, {2, 1, 0}, 0.8},
      {"a block all occupied, one of one orbital", {3, 1, 4}, {3, 1, 1}, 0.6},
  };
  std::mt19937 gen(7);
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  for (const auto& c : cases) {
    const int4 nsym = int4(c.norb.size());
    int4 m = 0;
    for (int4 x : c.norb) m += x;
    const int4 n = m + 2;  // more functions than orbitals
    std::vector<real8> kap(ndesc(nsym, c.norb.data(), c.nocc.data()));
    for (real8& v : kap) v = c.size * u(gen);
    // Orbitals: the first m columns of an orthogonal n x n matrix.
    Mat a(wlen(n) * n);
    for (real8& v : a) v = u(gen);
    Mat q(wlen(n) * m, 0.0);
    for (int4 j = 0; j < m; ++j) {
      for (int4 i = 0; i < n; ++i) q[i + wlen(j) * n] = a[i + wlen(j) * n];
      for (int4 l = 0; l < j; ++l) {
        real8 d = 0.0;
        for (int4 i = 0; i < n; ++i) d += q[i + wlen(j) * n] * q[i + wlen(l) * n];
        for (int4 i = 0; i < n; ++i) q[i + wlen(j) * n] -= d * q[i + wlen(l) * n];
      }
      real8 s = 0.0;
      for (int4 i = 0; i < n; ++i) s += q[i + wlen(j) * n] * q[i + wlen(j) * n];
      for (int4 i = 0; i < n; ++i) q[i + wlen(j) * n] /= std::sqrt(s);
    }
    Mat c1 = q;
    rotblk(n, nsym, c.norb.data(), c.nocc.data(), kap.data(), c1.data());
    const Mat e = expser(m, kmat(m, c.norb, c.nocc, kap));
    for (int4 j = 0; j < m; ++j)
      for (int4 i = 0; i < n; ++i) {
        real8 ref = 0.0;
        for (int4 p = 0; p < m; ++p) ref += q[i + wlen(p) * n] * e[p + wlen(j) * m];
        ASSERT_NEAR(c1[i + wlen(j) * n], ref, 1e-12) << c.what << " element " << i << "," << j;
      }
    for (int4 j = 0; j < m; ++j)
      for (int4 l = 0; l <= j; ++l) {
        real8 d = 0.0;
        for (int4 i = 0; i < n; ++i) d += c1[i + wlen(j) * n] * c1[i + wlen(l) * n];
        EXPECT_NEAR(d, j == l ? 1.0 : 0.0, 1e-12) << c.what;
      }
    // The reverse turn brings the orbitals back.
    for (real8& v : kap) v = -v;
    rotblk(n, nsym, c.norb.data(), c.nocc.data(), kap.data(), c1.data());
    for (std::size_t p = 0; p < q.size(); ++p) ASSERT_NEAR(c1[p], q[p], 1e-12) << c.what;
  }
}

// The quasi-Newton steps on a quadratic E = x.A.x/2 - b.x that has soft
// directions the diagonal does not see, as a flat region of the SCF
// energy has: A = D^1/2 (1 - sum_k (1 - mu_k) u_k u_k^T) D^1/2, D the
// diagonal of orbital-energy differences, mu 1e-3 and 1e-2.  Steps of the
// diagonal alone (what the level-shifted cycles of the stall path took)
// gain a thousandth of the remaining energy each; the quasi-Newton steps
// reach the minimum in a few tens.
TEST(OrbDes, QuasiNewtonReachesTheMinimum) {
  const int n = 12;
  std::mt19937 gen(3);
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  std::vector<real8> dg(n);
  for (int i = 0; i < n; ++i) dg[i] = 0.2 + 0.1 * i;
  Mat q(n * 2);
  for (real8& v : q) v = u(gen);
  for (int j = 0; j < 2; ++j) {
    for (int l = 0; l < j; ++l) {
      real8 d = 0.0;
      for (int i = 0; i < n; ++i) d += q[i + j * n] * q[i + l * n];
      for (int i = 0; i < n; ++i) q[i + j * n] -= d * q[i + l * n];
    }
    real8 s = 0.0;
    for (int i = 0; i < n; ++i) s += q[i + j * n] * q[i + j * n];
    for (int i = 0; i < n; ++i) q[i + j * n] /= std::sqrt(s);
  }
  const real8 mu[2] = {1e-3, 1e-2};
  Mat a(n * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      real8 v = i == j ? 1.0 : 0.0;
      for (int k = 0; k < 2; ++k) v -= (1.0 - mu[k]) * q[i + k * n] * q[j + k * n];
      a[i + j * n] = std::sqrt(dg[i] * dg[j]) * v;
    }
  std::vector<real8> b(n), h0(n);
  for (int i = 0; i < n; ++i) b[i] = u(gen), h0[i] = dg[i];
  auto grad = [&](const std::vector<real8>& x) {
    std::vector<real8> g(n);
    for (int i = 0; i < n; ++i) {
      g[i] = -b[i];
      for (int j = 0; j < n; ++j) g[i] += a[i + j * n] * x[j];
    }
    return g;
  };
  auto norm = [](const std::vector<real8>& g) {
    real8 s = 0.0;
    for (real8 v : g) s = std::max(s, std::abs(v));
    return s;
  };
  auto run = [&](bool pairs) {
    OrbQN qn;
    std::vector<real8> x(n, 0.0), g = grad(x);
    for (int it = 0; it < 60; ++it) {
      if (norm(g) < 1e-8) return it;
      const std::vector<real8> s = qn.step(g, h0);
      for (int i = 0; i < n; ++i) x[i] += s[i];
      std::vector<real8> g1 = grad(x), y(n);
      for (int i = 0; i < n; ++i) y[i] = g1[i] - g[i];
      if (pairs) qn.add(s, y);
      g = g1;
    }
    return -1;
  };
  EXPECT_GE(run(true), 0);
  EXPECT_EQ(run(false), -1);

  // The newest pair is met exactly: the step for its gradient change is
  // its step; a pair of negative curvature is left out.
  OrbQN qn;
  const std::vector<real8> s = {0.1, -0.2, 0.05}, y = {0.3, -0.1, 0.2}, d = {1.0, 2.0, 0.5};
  qn.add(s, y);
  const std::vector<real8> st = qn.step(y, d);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(st[i], -s[i], 1e-14);
  qn.add(s, {-0.3, 0.1, -0.2});
  EXPECT_EQ(qn.pairs(), 1u);
}

// The lowest curvature of Hessians shaped as the SCF's near a solution:
// A = D^1/2 (1 - sum_k (1 - mu_k) u_k u_k^T) D^1/2, D orbital-energy
// differences, one soft or negative direction u_k spread over all pairs
// (or kept off the pairs of the lowest differences, where the guesses
// start).  The reference is the full matrix's lowest eigenvalue; a
// descent along gradients alone never sees a direction the gradient
// lacks, so the value and the direction are what decide the SCF's way.
TEST(OrbDes, LowestCurvatureOfTheFullMatrix) {
  const struct {
    const char* what;
    int n;
    real8 mu;       // the soft direction's factor: negative, a saddle point
    bool offguess;  // the direction has nothing on the lowest differences
    bool start;     // the check starts from the direction found before
  } cases[] = {
      {"minimum, soft direction", 300, 1.0e-3, false, false},
      {"saddle point, shallow", 300, -1.0e-4, false, false},
      {"saddle point, off the guesses", 300, -1.0e-3, true, false},
      {"saddle point, deep", 40, -0.5, false, false},
      {"saddle point, from the last direction", 300, -1.0e-4, false, true},
  };
  for (const auto& c : cases) {
    const int n = c.n;
    std::mt19937 gen(7);
    std::uniform_real_distribution<real8> ud(-1.0, 1.0);
    std::vector<real8> dg(n), q(n);
    for (int i = 0; i < n; ++i) dg[i] = 0.3 + 2.0 * i / n + 0.01 * ud(gen);
    for (int i = 0; i < n; ++i) q[i] = c.offguess && dg[i] < 0.3 + 2.0 * 8 / n ? 0.0 : ud(gen);
    real8 qn = 0.0;
    for (real8 v : q) qn += v * v;
    for (real8& v : q) v /= std::sqrt(qn);
    Mat a(wlen(n) * n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        a[i + wlen(j) * n] = std::sqrt(dg[i] * dg[j]) * ((i == j ? 1.0 : 0.0) - (1.0 - c.mu) * q[i] * q[j]);
    Mat v(a);
    std::vector<real8> w(n);
    syevd(n, v.data(), n, w.data());
    int nprod = 0;
    const HessProd prod = [&](const std::vector<real8>& x, std::vector<real8>& y) {
      ++nprod;
      y.assign(n, 0.0);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) y[i] += a[i + wlen(j) * n] * x[j];
    };
    std::vector<real8> start;
    if (c.start) {
      // The direction found a few steps before: near, not exact.
      start.assign(v.begin(), v.begin() + n);
      for (real8& x : start) x += 0.05 * ud(gen) / std::sqrt(real8(n));
    }
    const LowCurv lc = lowcurv(dg, prod, start);
    EXPECT_TRUE(lc.Conv) << c.what;
    EXPECT_EQ(lc.NProd, nprod) << c.what;
    EXPECT_LE(nprod, CurvMaxProd) << c.what;
    EXPECT_NEAR(lc.Val, w[0], 1e-9) << c.what;
    EXPECT_EQ(lc.Val < -DesNeg, w[0] < 0.0) << c.what;
    real8 dot = 0.0, nrm = 0.0;
    for (int i = 0; i < n; ++i) dot += lc.Vec[i] * v[i], nrm += lc.Vec[i] * lc.Vec[i];
    EXPECT_NEAR(nrm, 1.0, 1e-12) << c.what;
    EXPECT_NEAR(std::abs(dot), 1.0, 1e-6) << c.what;
    if (c.start) {
      EXPECT_LE(nprod, 12) << c.what;
    }
  }
}

// Newton's step on the same Hessians: where every curvature is positive it
// solves Q x = -g to the relative residual NewtTol within NewtMaxProd
// products, the soft direction included (the diagonal alone would turn
// along it by a thousandth of the way); where one is negative along the
// way it says there is no Newton step.
TEST(OrbDes, NewtonStepOfTheFullMatrix) {
  const struct {
    const char* what;
    real8 mu;
    bool ok;
  } cases[] = {
      {"minimum, soft direction", 1.0e-3, true},
      {"minimum, softer", 1.0e-5, true},
      {"saddle point", -1.0e-2, false},
  };
  for (const auto& c : cases) {
    const int n = 300;
    std::mt19937 gen(11);
    std::uniform_real_distribution<real8> ud(-1.0, 1.0);
    std::vector<real8> dg(n), q(n), g(n);
    for (int i = 0; i < n; ++i) dg[i] = 0.3 + 2.0 * i / n + 0.01 * ud(gen);
    real8 qn = 0.0;
    for (int i = 0; i < n; ++i) q[i] = ud(gen), qn += q[i] * q[i];
    for (real8& v : q) v /= std::sqrt(qn);
    for (int i = 0; i < n; ++i) g[i] = 1e-4 * ud(gen) + 1e-3 * q[i];
    Mat a(wlen(n) * n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        a[i + wlen(j) * n] = std::sqrt(dg[i] * dg[j]) * ((i == j ? 1.0 : 0.0) - (1.0 - c.mu) * q[i] * q[j]);
    const HessProd prod = [&](const std::vector<real8>& x, std::vector<real8>& y) {
      y.assign(n, 0.0);
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) y[i] += a[i + wlen(j) * n] * x[j];
    };
    std::vector<real8> x;
    int np = 0;
    const bool ok = newtcg(g, dg, prod, x, np);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_LE(np, NewtMaxProd) << c.what;
    if (!c.ok) continue;
    std::vector<real8> r;
    prod(x, r);
    real8 rn = 0.0, gn = 0.0;
    for (int i = 0; i < n; ++i) rn += (r[i] + g[i]) * (r[i] + g[i]), gn += g[i] * g[i];
    EXPECT_LT(std::sqrt(rn), NewtTol * std::sqrt(gn)) << c.what;
  }
}

}  // namespace
}  // namespace mrv
