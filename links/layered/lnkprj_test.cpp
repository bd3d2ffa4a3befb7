// The link-atom projections against the chain rule written out: the
// Jacobian J of the layer system's coordinates by the real system's.
#include "lnkprj.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace mrv {

namespace {

// Four atoms; atom 2 a link atom onto atom 4 (g = 0.7), atom 3 onto atom 1
// (g = 0.4).
const int NA = 4, N3 = 12;
const std::vector<int4> Map = {0, 4, 1, 0};
const std::vector<real8> G = {0, 0.7, 0.4, 0};

// J(x, X): derivative of layer coordinate x by real coordinate X.
std::vector<real8> jac(const std::vector<int4>& M, const std::vector<real8>& Gv) {
  std::vector<real8> j(N3 * N3, 0.0);
  for (int i = 0; i < NA; ++i)
    for (int a = 0; a < 3; ++a) {
      const int x = 3 * i + a;
      if (M[i] == 0) {
        j[x * N3 + x] = 1.0;
      } else {
        j[x * N3 + x] = Gv[i];
        j[x * N3 + 3 * (M[i] - 1) + a] = 1.0 - Gv[i];
      }
    }
  return j;
}

std::vector<real8> rnd(int N, int Seed) {
  std::mt19937 r(Seed);
  std::uniform_real_distribution<real8> u(-1, 1);
  std::vector<real8> v(N);
  for (real8& x : v) x = u(r);
  return v;
}

long lt(int I, int J) { return I >= J ? I * (I + 1L) / 2 + J : J * (J + 1L) / 2 + I; }

}  // namespace

TEST(PrjGrd, ChainRule) {
  for (const auto& [m, g] : {std::pair{Map, G}, std::pair{Map, std::vector<real8>{0, 1.0, 0.0, 0}},
                             std::pair{std::vector<int4>(NA, 0), G}}) {
    const std::vector<real8> x = rnd(N3, 1), j = jac(m, g);
    std::vector<real8> p = x, w(N3, 99.0);
    PrjGrd(-1, -1, NA, m.data(), g.data(), p.data(), w.data());
    for (int X = 0; X < N3; ++X) {
      real8 s = 0.0;
      for (int y = 0; y < N3; ++y) s += j[y * N3 + X] * x[y];
      EXPECT_NEAR(p[X], s, 1e-14) << X;
    }
  }
  // Copy-in even: the projection is added to what Y holds.
  std::vector<real8> x = rnd(N3, 2), y(N3, 1.0), x0 = x;
  PrjGrd(0, 0, NA, Map.data(), G.data(), x.data(), y.data());
  EXPECT_EQ(x, x0);
  std::vector<real8> p = x0, w(N3);
  PrjGrd(-1, -1, NA, Map.data(), G.data(), p.data(), w.data());
  for (int k = 0; k < N3; ++k) EXPECT_NEAR(y[k], 1.0 + p[k], 1e-14);
}

TEST(PrjHes, ChainRule) {
  for (const auto& [m, g] : {std::pair{Map, G}, std::pair{std::vector<int4>(NA, 0), G}}) {
    const long nt = N3 * (N3 + 1L) / 2;
    std::vector<real8> h = rnd(static_cast<int>(nt), 3), t(nt), h0 = h;
    PrjHes(NA, m.data(), g.data(), h.data(), t.data());
    const std::vector<real8> j = jac(m, g);
    for (int X = 0; X < N3; ++X)
      for (int Y = 0; Y <= X; ++Y) {
        real8 s = 0.0;
        for (int a = 0; a < N3; ++a)
          for (int b = 0; b < N3; ++b) s += j[a * N3 + X] * h0[lt(a, b)] * j[b * N3 + Y];
        EXPECT_NEAR(h[lt(X, Y)], s, 1e-13) << X << " " << Y;
      }
  }
}

TEST(PrjPrp, DerivativeBlocksRowByRow) {
  const long len = 20 + 15 * N3;
  std::vector<real8> p = rnd(static_cast<int>(len), 4), p0 = p, v(N3), w(N3);
  PrjPrp(NA, Map.data(), G.data(), p.data(), len, v.data(), w.data());
  // Blocks: first word (1-based) and rows; the words between stay.
  const struct {
    long first;
    int rows;
  } blk[] = {{5, 3}, {11 + 3 * N3, 6}, {21 + 9 * N3, 3}, {21 + 12 * N3, 3}};
  std::vector<bool> inblk(len, false);
  for (const auto& b : blk)
    for (int r = 0; r < b.rows; ++r) {
      std::vector<real8> row(N3);
      for (int x = 0; x < N3; ++x) {
        row[x] = p0[b.first - 1 + r + b.rows * x];
        inblk[b.first - 1 + r + b.rows * x] = true;
      }
      PrjGrd(-1, -1, NA, Map.data(), G.data(), row.data(), w.data());
      for (int x = 0; x < N3; ++x) EXPECT_DOUBLE_EQ(p[b.first - 1 + r + b.rows * x], row[x]);
    }
  for (long k = 0; k < len; ++k)
    if (!inblk[k]) { EXPECT_EQ(p[k], p0[k]) << k; }
  // A record that ends before a block leaves the block alone.
  std::vector<real8> s = p0;
  PrjPrp(NA, Map.data(), G.data(), s.data(), 10 + 9 * N3, v.data(), w.data());
  for (long k = 20 + 9 * N3; k < len; ++k) EXPECT_EQ(s[k], p0[k]);
}

}  // namespace mrv
