// PurCar against a reference written here: a random array over the pure
// functions with the symmetries of the quartet's same shells, taken to the
// Cartesian components with the coefficient matrices below, then folded to
// the canonical block by summing each element's distinct images.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "intderiv.h"

namespace mrv {
namespace {

using Q4 = std::array<int, 4>;

// Coefficient of Cartesian component m in pure function n (d: xx, yy, zz,
// xy, xz, yz from d0, d+1, d-1, d+2, d-2; f: xxx, yyy, zzz, xyy, xxy, xxz,
// xzz, yzz, yyz, xyz from f0, f+1, f-1, f+2, f-2, f+3, f-3).
std::vector<std::vector<double>> cart(int Pure) {
  const double h3 = std::sqrt(3.0) / 2.0;
  if (Pure == 5) {
    return {{-0.5, 0, 0, h3, 0}, {-0.5, 0, 0, -h3, 0}, {1, 0, 0, 0, 0},
            {0, 0, 0, 0, 1},     {0, 1, 0, 0, 0},      {0, 0, 1, 0, 0}};
  }
  const double a = std::sqrt(0.375), b = std::sqrt(0.625), c = std::sqrt(3.0 / 40.0), e = 3.0 / std::sqrt(8.0),
               g = 1.5 / std::sqrt(5.0), q = std::sqrt(1.2);
  return {{0, -a, 0, 0, 0, b, 0},   {0, 0, -a, 0, 0, 0, -b}, {1, 0, 0, 0, 0, 0, 0}, {0, -c, 0, 0, 0, -e, 0},
          {0, 0, -c, 0, 0, 0, e},   {-g, 0, 0, h3, 0, 0, 0}, {0, q, 0, 0, 0, 0, 0}, {0, 0, q, 0, 0, 0, 0},
          {-g, 0, 0, -h3, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0}};
}

// The distinct images of an element under the quartet's symmetries.
std::set<Q4> orbit(const int (&S)[4], Q4 e) {
  std::set<Q4> o{e};
  for (bool more = true; more;) {
    more = false;
    for (Q4 x : std::set<Q4>(o)) {
      std::vector<Q4> im;
      if (S[0] == S[1]) im.push_back({x[1], x[0], x[2], x[3]});
      if (S[2] == S[3]) im.push_back({x[0], x[1], x[3], x[2]});
      if (S[0] == S[2] && S[1] == S[3]) im.push_back({x[2], x[3], x[0], x[1]});
      for (const Q4& y : im) more |= o.insert(y).second;
    }
  }
  return o;
}

// The canonical block of a full array F over counts N: i, j (to i when
// S1 = S2), k (to i when the pairs are equal), l (to k when S3 = S4, to j
// when the pairs are equal and k = i), each element the sum of its images.
std::vector<double> fold(const int (&S)[4], const int (&N)[4], const std::map<Q4, double>& F) {
  const bool ij = S[0] == S[1], kl = S[2] == S[3], pr = S[0] == S[2] && S[1] == S[3];
  std::vector<double> b;
  for (int i = 0; i < N[0]; ++i)
    for (int j = 0; j < (ij ? i + 1 : N[1]); ++j)
      for (int k = 0; k < (pr ? i + 1 : N[2]); ++k) {
        int le = kl ? k + 1 : N[3];
        if (pr && k == i) le = j + 1;
        for (int l = 0; l < le; ++l) {
          double v = 0.0;
          for (const Q4& e : orbit(S, {i, j, k, l})) v += F.at(e);
          b.push_back(v);
        }
      }
  return b;
}

TEST(PurCar, MatchesTheTransformedArray) {
  // Shell numbers (their equalities are what counts), pure counts (5, 7 or
  // the Cartesian count) and Cartesian counts.
  const struct {
    int s[4], n[4], m[4];
  } cases[] = {
      {{4, 1, 2, 3}, {5, 1, 1, 1}, {6, 1, 1, 1}},    // a single d shell
      {{1, 2, 3, 4}, {1, 3, 1, 7}, {1, 3, 1, 10}},   // f last
      {{5, 5, 5, 5}, {5, 5, 5, 5}, {6, 6, 6, 6}},    // (dd|dd), one shell
      {{6, 6, 2, 3}, {7, 7, 3, 5}, {10, 10, 3, 6}},  // bra pair one shell
      {{3, 2, 6, 6}, {5, 3, 7, 7}, {6, 3, 10, 10}},  // ket pair one shell
      {{4, 2, 4, 2}, {5, 3, 5, 3}, {6, 3, 6, 3}},    // equal pairs
      {{4, 4, 3, 3}, {5, 5, 6, 6}, {6, 6, 6, 6}},    // pure and Cartesian d
      {{3, 1, 3, 1}, {6, 1, 6, 1}, {6, 1, 6, 1}},    // no pure shell
      {{2, 2, 2, 2}, {3, 3, 3, 3}, {3, 3, 3, 3}},    // no pure shell, one shell
      {{2, 2, 1, 3}, {6, 6, 1, 10}, {6, 6, 1, 10}},  // no pure shell
  };
  std::mt19937 g(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s[0] << c.s[1] << c.s[2] << c.s[3]);
    // A random array with the quartet's symmetries: every orbit one value.
    std::map<Q4, double> fp, fc;
    for (int i = 0; i < c.n[0]; ++i)
      for (int j = 0; j < c.n[1]; ++j)
        for (int k = 0; k < c.n[2]; ++k)
          for (int l = 0; l < c.n[3]; ++l) {
            const Q4 e{i, j, k, l};
            if (fp.count(e)) continue;
            const double v = u(g);
            for (const Q4& x : orbit(c.s, e)) fp[x] = v;
          }
    // To the Cartesian components, index by index.
    std::vector<std::vector<double>> t[4];
    for (int s = 0; s < 4; ++s) {
      if (c.n[s] == c.m[s]) {
        t[s].assign(c.m[s], std::vector<double>(c.n[s], 0.0));
        for (int a = 0; a < c.m[s]; ++a) t[s][a][a] = 1.0;
      } else {
        t[s] = cart(c.n[s]);
      }
    }
    for (int i = 0; i < c.m[0]; ++i)
      for (int j = 0; j < c.m[1]; ++j)
        for (int k = 0; k < c.m[2]; ++k)
          for (int l = 0; l < c.m[3]; ++l) {
            double v = 0.0;
            for (const auto& [e, x] : fp) v += t[0][i][e[0]] * t[1][j][e[1]] * t[2][k][e[2]] * t[3][l][e[3]] * x;
            fc[{i, j, k, l}] = v;
          }
    std::vector<double> blk = fold(c.s, c.n, fp);
    const std::vector<double> want = fold(c.s, c.m, fc);
    // (dd|dd) of one shell: the packed block grows from 120 to 231 elements.
    if (c.s[0] == 5) {
      EXPECT_EQ(blk.size(), 120u);
      EXPECT_EQ(want.size(), 231u);
    }
    blk.resize(c.m[0] * c.m[1] * c.m[2] * c.m[3]);
    std::vector<double> scr(blk.size());
    const std::vector<double> in = blk;
    PurCar(c.s, c.n, c.m, blk.data(), scr.data());
    bool same = true;
    for (int s = 0; s < 4; ++s) same &= c.n[s] == c.m[s];
    for (size_t p = 0; p < want.size(); ++p) {
      // Without a pure shell the block comes back exactly.
      if (same)
        EXPECT_EQ(blk[p], in[p]) << p;
      else
        EXPECT_NEAR(blk[p], want[p], 1e-13) << p;
    }
  }
}

}  // namespace
}  // namespace mrv
