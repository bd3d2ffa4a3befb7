#include "util/ints/erios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/lbint.h"

namespace mrv {
namespace {

// The Boys function against its power series summed in long double,
// F_m(T) = exp(-T) sum_i (2T)^i / ((2m+1)(2m+3)...(2m+2i+1)), on both sides
// of every switch of the evaluation (grid midpoints, the end of the table).
TEST(Boys, AgreesWithTheSeries) {
  const double ts[] = {0.0,   1e-9, 0.04,  0.05,  0.37, 1.0,   2.55, 7.3,
                       19.95, 33.3, 59.94, 59.99, 60.0, 60.01, 75.0, 79.97, 80.0, 80.02, 200.0};
  // The highest order decides where the table ends (60 up to F_8, 80 above).
  for (int mmax : {8, 12})
    for (double t : ts) {
      double f[13];
      boysf(mmax, t, f);
      for (int m = 0; m <= mmax; ++m) {
        long double term = 1.0L / (2 * m + 1), sum = term;
        for (int i = 0; i < 20000 && term > 1e-24L * sum; ++i) {
          term *= 2.0L * t / (2 * m + 2 * i + 3);
          sum += term;
        }
        const double ref = static_cast<double>(std::exp(-static_cast<long double>(t)) * sum);
        EXPECT_NEAR(f[m], ref, 2e-15 * ref) << "m=" << m << " T=" << t << " up to " << mmax;
      }
    }
}

// The table the programs hold built in is the one boysmake makes, to the
// bit (a table written or read back with a digit lost, or left over from
// another build, shows here).
TEST(Boys, BuiltInTableIsTheMadeOne) {
  const std::vector<double> made = boysmake();
  ASSERT_EQ(made.size(), static_cast<std::size_t>(BoysNGrid) * BoysNJ);
  for (int g = 0; g < BoysNGrid; ++g)
    ASSERT_EQ(std::memcmp(boysrow(g), made.data() + static_cast<std::size_t>(g) * BoysNJ, BoysNJ * sizeof(double)), 0)
        << "row " << g;
}

// Groups of shells on three centres (one pair of them 0.9 bohr apart, the
// third farther): a general contraction of two s shells, a shared-exponent
// sp shell, a general contraction of two d shells, single p and d shells,
// and f shells of one primitive, of two contracted, and a general
// contraction of two f shells.  Every quartet of groups that holds an f
// group, in either order within a pair and either pair first (the kernel
// turns the quartet round by the levels of its pairs, or by its primitive
// pairs), against libint2 shell quartet by shell quartet.
TEST(Erios, QuartetsWithFShellsAgreeWithLibint2) {
  const double cen[3][3] = {{0.0, 0.0, 0.0}, {0.3, -0.5, 0.7}, {-1.1, 1.6, 0.4}};
  struct G {
    int c;
    std::vector<double> a;
    std::vector<int> l;
    std::vector<std::vector<double>> k;
  };
  const std::vector<G> grp = {
      {0, {9.0, 1.7, 0.35}, {0, 0}, {{0.4, 0.7, 0.2}, {-0.3, 0.1, 0.9}}},
      {1, {5.2, 1.1, 0.28}, {0, 1}, {{0.5, 0.6, 0.3}, {0.2, 0.8, 0.5}}},
      {2, {2.4, 0.6}, {2, 2}, {{0.8, 0.4}, {-0.5, 1.1}}},
      {0, {1.3}, {3}, {{1.0}}},
      {1, {2.1, 0.5}, {3}, {{0.7, 0.45}}},
      {2, {1.8, 0.45}, {3, 3}, {{0.9, 0.3}, {0.2, -0.8}}},
      {2, {0.9}, {1}, {{1.0}}},
      {1, {0.75}, {2}, {{1.0}}},
  };
  const int ng = static_cast<int>(grp.size());
  // libint2's shells: the groups' shells one after another.
  CvBas cb;
  std::vector<int> first;
  std::vector<OSShl> shl;
  for (const G& g : grp) {
    first.push_back(cb.NSh);
    OSShl h;
    for (int x = 0; x < 3; ++x) h.O[x] = cen[g.c][x];
    h.Alpha = g.a;
    h.L = g.l;
    h.C = g.k;
    shl.push_back(h);
    for (std::size_t i = 0; i < g.l.size(); ++i) {
      cb.L.push_back(g.l[i]);
      cb.O.push_back({cen[g.c][0], cen[g.c][1], cen[g.c][2]});
      cb.Alpha.push_back(g.a);
      cb.Coef.push_back(g.k[i]);
      cb.MaxNP = std::max(cb.MaxNP, static_cast<int>(g.a.size()));
      cb.MaxL = std::max(cb.MaxL, g.l[i]);
      ++cb.NSh;
    }
  }
  LbEng eng(cb, LbOp::Coul);
  eng.setprec(0.0);
  std::vector<OSPair> pr(ng * ng);
  for (int i = 0; i < ng; ++i)
    for (int j = 0; j < ng; ++j) ospair(shl[i], shl[j], pr[i * ng + j]);
  auto nf = [](int l) { return (l + 1) * (l + 2) / 2; };
  std::vector<double> blk;
  int quartets = 0;
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 = 0; g2 < ng; ++g2)
      for (int g3 = 0; g3 < ng; ++g3)
        for (int g4 = 0; g4 < ng; ++g4) {
          const int gs[4] = {g1, g2, g3, g4};
          if (std::none_of(gs, gs + 4, [&](int g) { return grp[g].l[0] == 3; })) continue;
          int n[4];
          for (int x = 0; x < 4; ++x) n[x] = osnf(shl[gs[x]]);
          blk.assign(static_cast<std::size_t>(n[0]) * n[1] * n[2] * n[3], 0.0);
          erios(pr[g1 * ng + g2], pr[g3 * ng + g4], 0.0, blk.data());
          ++quartets;
          // Every shell quartet of the groups, at its place in the block.
          int o[4] = {0, 0, 0, 0};
          for (std::size_t a = 0; a < grp[g1].l.size(); o[0] += nf(grp[g1].l[a]), ++a) {
            o[1] = 0;
            for (std::size_t b = 0; b < grp[g2].l.size(); o[1] += nf(grp[g2].l[b]), ++b) {
              o[2] = 0;
              for (std::size_t c = 0; c < grp[g3].l.size(); o[2] += nf(grp[g3].l[c]), ++c) {
                o[3] = 0;
                for (std::size_t d = 0; d < grp[g4].l.size(); o[3] += nf(grp[g4].l[d]), ++d) {
                  const int s[4] = {first[g1] + static_cast<int>(a), first[g2] + static_cast<int>(b),
                                    first[g3] + static_cast<int>(c), first[g4] + static_cast<int>(d)};
                  const int m[4] = {nf(cb.L[s[0]]), nf(cb.L[s[1]]), nf(cb.L[s[2]]), nf(cb.L[s[3]])};
                  const double* ref = eng.two(s[0], s[1], s[2], s[3]);
                  ASSERT_NE(ref, nullptr);
                  double big = 0.0;
                  for (int i = 0; i < m[0] * m[1] * m[2] * m[3]; ++i) big = std::max(big, std::abs(ref[i]));
                  for (int i = 0, e = 0; i < m[0]; ++i)
                    for (int j = 0; j < m[1]; ++j)
                      for (int k = 0; k < m[2]; ++k)
                        for (int l = 0; l < m[3]; ++l, ++e) {
                          const double v =
                              blk[((static_cast<long>(o[0] + i) * n[1] + o[1] + j) * n[2] + o[2] + k) * n[3] + o[3] + l];
                          // Relative to the block's largest element: the recurrences
                          // lose digits of the smaller ones in either kernel (an
                          // element of an (ff|ff) block of centres 2 bohr apart
                          // moves by 1.5D-12 of itself when the suite's kernel
                          // turns the pairs round); a block that vanishes by
                          // symmetry holds rounding noise only.
                          const double err = std::abs(v - ref[e]) / std::max(big, 1e-3);
                          ASSERT_LT(err, 2e-12) << "groups " << g1 << " " << g2 << " " << g3 << " " << g4
                                                << ", shells " << s[0] << " " << s[1] << " " << s[2] << " " << s[3]
                                                << ", element " << i << " " << j << " " << k << " " << l << ": " << v
                                                << " against " << ref[e];
                        }
                }
              }
            }
          }
        }
  EXPECT_EQ(quartets, 8 * 8 * 8 * 8 - 5 * 5 * 5 * 5);
}

}  // namespace
}  // namespace mrv
