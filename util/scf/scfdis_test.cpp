#include "util/scf/scfdis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

constexpr int RPA = IRwPA, RPB = IRwPB, RFA = IRwFA, RFB = IRwFB, RS = IRwS, RX = IRwX;

class DIIS : public ::testing::Test {
 protected:
  TestRwf rwf;
};

Vec randsym(int n, std::mt19937& g) {
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  Vec a(n * (n + 1) / 2);
  for (real8& x : a) x = u(g);
  return a;
}

void put(int rec, const Vec& v) { xwrite(rec, v.data(), wlen(v.size())); }

// A positive definite overlap (packed) and its orthogonalising vectors,
// stored as records RS and RX; returns the overlap.
Vec overlap(int n, std::mt19937& g) {
  Vec s = randsym(n, g);
  for (int i = 0; i < n; ++i) s[i * (i + 1) / 2 + i] = n + 1.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) s[i * (i + 1) / 2 + j] *= 0.3;
  Vec x(n * n, 0.0);
  EXPECT_EQ(formv(n, n, 0.0, s.data(), x.data()), n);
  put(RS, s);
  put(RX, x);
  return s;
}

Vec get(int rec, std::size_t n) {
  Vec v(n);
  xread(rec, v.data(), wlen(n));
  return v;
}

// S P S (packed), a Fock matrix of no error for the density P: it commutes
// with P in the metric S.
Vec sps(int n, const Vec& s, const Vec& p) {
  Vec fs(n * n), fp(n * n), a(n * n), b(n * n), r(n * (n + 1) / 2);
  square(s.data(), fs.data(), n, n, 0);
  square(p.data(), fp.data(), n, n, 0);
  matmpy(n, n, n, fs.data(), fp.data(), a.data());
  matmpy(n, n, n, a.data(), fs.data(), b.data());
  linear(b.data(), r.data(), n, n);
  return r;
}

// Fock matrices F0 + t A, F0 free of error, whose error vectors are t times
// one vector: two cycles suffice for DIIS to cancel the error and return F0 itself, with and
// without an overlap, for one and for two spin sets.
TEST_F(DIIS, TwoCyclesOfALinearErrorGiveTheExactFockMatrix) {
  std::mt19937 g(7);
  const int n = 6;
  const std::size_t ntt = n * (n + 1) / 2;
  const Vec s = overlap(n, g);
  for (bool unit : {false, true}) {
    for (int nspin : {1, 2}) {
      SCOPED_TRACE(std::string(unit ? "unit overlap" : "overlap") + ", spins " + std::to_string(nspin));
      const Vec pa = randsym(n, g), pb = randsym(n, g), aa = randsym(n, g), ab = randsym(n, g);
      Vec one(ntt, 0.0);
      for (int i = 0; i < n; ++i) one[i * (i + 1) / 2 + i] = 1.0;
      const Vec f0a = sps(n, unit ? one : s, pa), f0b = sps(n, unit ? one : s, pb);
      put(RPA, pa);
      put(RPB, pb);
      const real8 t[2] = {0.8, -0.3};
      real8 err[2];
      for (int c = 0; c < 2; ++c) {
        Vec fa(ntt), fb(ntt);
        for (std::size_t i = 0; i < ntt; ++i) {
          fa[i] = f0a[i] + t[c] * aa[i];
          fb[i] = f0b[i] + t[c] * ab[i];
        }
        put(RFA, fa);
        put(RFB, fb);
        err[c] = scfdis(6, 0, 20, 0, c + 1, 1, n, n, RPA, RFA, nspin == 2 ? RPB : 0, nspin == 2 ? RFB : 0,
                        unit ? 0 : RS, unit ? 0 : RX);
        if (c == 0) {
          EXPECT_EQ(get(RFA, ntt), fa);  // one cycle: nothing to combine
        }
      }
      // The errors scale with t; F0 (the zero-error combination) comes back.
      EXPECT_NEAR(err[1] / err[0], 0.3 / 0.8, 1e-12);
      const Vec fa = get(RFA, ntt), fb = get(RFB, ntt);
      for (std::size_t i = 0; i < ntt; ++i) {
        EXPECT_NEAR(fa[i], f0a[i], 1e-10);
        if (nspin == 2) {
          EXPECT_NEAR(fb[i], f0b[i], 1e-10);
        }
      }
    }
  }
}

// A restart (count 1 or -1) forgets the earlier cycles; identical error
// vectors (a singular system) drop the oldest cycles instead of producing
// huge coefficients; the subspace never holds more than MaxVec cycles.
TEST_F(DIIS, RestartsSingularSystemsAndTheSubspaceSize) {
  std::mt19937 g(11);
  const int n = 4;
  const std::size_t ntt = n * (n + 1) / 2;
  const Vec p = randsym(n, g), f = randsym(n, g), a = randsym(n, g);
  put(RPA, p);
  auto cycle = [&](real8 t, int count, int maxvec) {
    Vec fi(ntt);
    for (std::size_t i = 0; i < ntt; ++i) fi[i] = f[i] + t * a[i];
    put(RFA, fi);
    scfdis(6, 0, maxvec, 0, count, 1, n, n, RPA, RFA, 0, 0, 0, 0);
    return get(RFA, ntt);
  };
  cycle(1.0, 1, 20);
  for (int restart : {1, -1}) {
    Vec fi(ntt);
    for (std::size_t i = 0; i < ntt; ++i) fi[i] = f[i] + 0.5 * a[i];
    EXPECT_EQ(cycle(0.5, restart, 20), fi);
  }
  // The same Fock matrix three times: singular equations, the newest kept.
  cycle(0.25, 1, 20);
  cycle(0.25, 2, 20);
  const Vec same = cycle(0.25, 3, 20);
  for (std::size_t i = 0; i < ntt; ++i) {
    EXPECT_TRUE(std::isfinite(same[i]));
    EXPECT_NEAR(same[i], f[i] + 0.25 * a[i], 1e-12);
  }
  // MaxVec 1: every cycle stands alone.
  cycle(0.9, 1, 1);
  Vec fi(ntt);
  for (std::size_t i = 0; i < ntt; ++i) fi[i] = f[i] - 0.4 * a[i];
  EXPECT_EQ(cycle(-0.4, 2, 1), fi);
}

// Error vectors on one line with Fock matrices that are not (a problem with
// one degree of freedom): F_i = F0 + t_i A + u_i C, C free of error.  From
// the third cycle on the equations are singular whatever the rounding makes
// of them; the oldest cycle goes and the two newest give their secant
// extrapolation, not a combination the rounding chose.
TEST_F(DIIS, ErrorVectorsOnOneLineKeepTheTwoNewestCycles) {
  std::mt19937 g(5);
  const int n = 5;
  const std::size_t ntt = n * (n + 1) / 2;
  const Vec s = overlap(n, g);
  const Vec p = randsym(n, g), a = randsym(n, g);
  // C free of error commutes with P in the metric S: S P S, like F0.
  const Vec f0 = sps(n, s, p), cz = f0;
  put(RPA, p);
  const real8 t[4] = {0.9, -0.5, 0.2, 0.05}, u[4] = {0.3, 1.1, -0.7, 0.4};
  Vec out;
  for (int k = 0; k < 4; ++k) {
    Vec fi(ntt);
    for (std::size_t i = 0; i < ntt; ++i) fi[i] = f0[i] + t[k] * a[i] + u[k] * cz[i];
    put(RFA, fi);
    scfdis(6, 0, 20, 0, k + 1, 1, n, n, RPA, RFA, 0, 0, RS, RX);
    out = get(RFA, ntt);
    if (k < 2) continue;
    const real8 c2 = t[k] / (t[k] - t[k - 1]), c3 = -t[k - 1] / (t[k] - t[k - 1]);
    for (std::size_t i = 0; i < ntt; ++i) EXPECT_NEAR(out[i], f0[i] + (c2 * u[k - 1] + c3 * u[k]) * cz[i], 1e-10) << k;
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// Far from convergence (errors above AdiisHigh) the blended step takes the
// ADIIS coefficients: for a Fock matrix linear in the density, F(D) = h +
// A D A, the returned matrix is F at the density of lowest energy E(D) =
// 2 tr(h D) + tr(D A D A) on the segment between the two stored densities
// (found here by scanning the segment), not the DIIS combination, which
// may lie outside it.
TEST_F(DIIS, FarFromConvergenceADIISTakesTheLowestEnergyOnTheSegment) {
  std::mt19937 g(3);
  const int n = 5;
  const std::size_t ntt = n * (n + 1) / 2;
  const Vec h = randsym(n, g);
  Vec a = randsym(n, g);  // positive definite: the energy is convex along the segment
  for (int i = 0; i < n; ++i) a[i * (i + 1) / 2 + i] += n;
  auto fock = [&](const Vec& d) {
    Vec as(n * n), ds(n * n), t(n * n), u(n * n), r(ntt);
    square(a.data(), as.data(), n, n, 0);
    square(d.data(), ds.data(), n, n, 0);
    matmpy(n, n, n, as.data(), ds.data(), t.data());
    matmpy(n, n, n, t.data(), as.data(), u.data());
    linear(u.data(), r.data(), n, n);
    for (std::size_t i = 0; i < ntt; ++i) r[i] += h[i];
    return r;
  };
  auto energy = [&](const Vec& d) {
    const Vec f = fock(d);
    Vec hf(ntt);
    for (std::size_t i = 0; i < ntt; ++i) hf[i] = h[i] + f[i];
    return scftrc(d.data(), hf.data(), n, 1);  // tr(hD) + tr(FD) = 2 tr(hD) + tr(D A D A)
  };
  const Vec d1 = randsym(n, g), d2 = randsym(n, g);
  for (int c = 0; c < 2; ++c) {
    put(RPA, c == 0 ? d1 : d2);
    put(RFA, fock(c == 0 ? d1 : d2));
    const real8 err = scfdis(6, 0, 20, 0, c + 1, 1, n, n, RPA, RFA, 0, 0, 0, 0, true);
    ASSERT_GT(err, AdiisHigh);
  }
  real8 tbest = 0.0, ebest = 0.0;
  for (int k = 0; k <= 100000; ++k) {
    const real8 t = k / 100000.0;
    Vec d(ntt);
    for (std::size_t i = 0; i < ntt; ++i) d[i] = (1.0 - t) * d1[i] + t * d2[i];
    const real8 e = energy(d);
    if (k == 0 || e < ebest) {
      ebest = e;
      tbest = t;
    }
  }
  ASSERT_GT(tbest, 0.05);  // a minimum inside the segment
  ASSERT_LT(tbest, 0.95);
  Vec dbest(ntt);
  for (std::size_t i = 0; i < ntt; ++i) dbest[i] = (1.0 - tbest) * d1[i] + tbest * d2[i];
  const Vec want = fock(dbest), got = get(RFA, ntt);
  for (std::size_t i = 0; i < ntt; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "t=" << tbest;
}

}  // namespace
}  // namespace mrv
