#include "util/grid/molgrd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"
#include "util/grid/lebedev.h"

namespace mrv {
namespace {

class Grid : public DataDirs {};

// Water (bohr).
const int4 WatZ[3] = {8, 1, 1};
const double WatC[9] = {0, 0, -0.124038860, 0, 1.431430901, 0.984293362, 0, -1.431430901, 0.984293362};

// The rules as read: their point counts, points on the unit sphere, and
// the integrals of the monomials up to degree 8 over the sphere
// (4 pi (i-1)!!(j-1)!!(k-1)!!/(i+j+k+1)!! for i, j, k even, else 0).
TEST_F(Grid, LebedevRulesIntegrateTheMonomials) {
  const double pi = std::acos(-1.0);
  for (int n : {26, 110, 302, 590, 5810}) {
    SCOPED_TRACE(n);
    const LebRule& r = lebedev(n);
    ASSERT_EQ(static_cast<int>(r.X.size()), n);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(r.X[k] * r.X[k] + r.Y[k] * r.Y[k] + r.Z[k] * r.Z[k], 1.0, 1e-14);
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; i + j <= 8; ++j)
        for (int k = 0; i + j + k <= 8; ++k) {
          if (n == 26 && i + j + k > 7) continue;  // its degree is 7
          double s = 0.0;
          for (int q = 0; q < n; ++q) s += r.W[q] * std::pow(r.X[q], i) * std::pow(r.Y[q], j) * std::pow(r.Z[q], k);
          const double ref = i % 2 || j % 2 || k % 2
                                 ? 0.0
                                 : 4.0 * pi * dfact(i - 1) * dfact(j - 1) * dfact(k - 1) / dfact(i + j + k + 1);
          EXPECT_NEAR(s, ref, 1e-12) << i << j << k;
        }
  }
}

TEST_F(Grid, UnknownRulesAndCodesEndTheLink) {
  EXPECT_NE(errcapt([] { lebedev(300); }).find("hold no rule of 300 points"), std::string::npos);
  const int4 z = 1;
  const double c[3] = {0, 0, 0};
  EXPECT_NE(errcapt([&] { molgrd(302, 1, &z, c); }).find("Grid code 302 has no radial shells."), std::string::npos);
  // A g shell in /B/ is refused by the values, which stop at f.
  std::memset(&B, 0, sizeof B);
  B.NShell = 1;
  B.ShellT(1) = 4;
  B.ShellN(1) = 1;
  B.ShellA(1) = 1;
  B.EXX(1) = 1.0;
  double f[15];
  EXPECT_NE(errcapt([&] { aoval(true, 1, c, f); }).find("aoval: shell 1 is of type g; the grid values take shells up to f."), std::string::npos);
  setenv("MORVA_GRIDDIR", "/nonexistent", 1);
  EXPECT_NE(errcapt([] { lebedev(194); }).find("Unable to read the angular grids /nonexistent/lebedev.tsv."),
            std::string::npos);
}

// Water and its 6-31G* basis (Cartesian d): every contracted Cartesian
// component and every primitive function has a square that integrates to
// 1 on the grid 99302 within its error (1e-5: the tightest hydrogen
// primitives, exponents 18.7 and 2.8, are the worst at 7e-6); the weights
// of the partition add up to the integral of a Gaussian charge placed
// between the atoms.
TEST_F(Grid, NormalisedFunctionsIntegrateToOne) {
  molbas(3, WatZ, WatC, "6-31G*");
  ASSERT_EQ(getnb6(), 19);
  ASSERT_EQ(numprf(), 6 + 3 + 3 * 3 + 1 + 3 + 6 + 2 * (3 + 1));  // O: s, sp, sp, d; H: s, s
  for (bool prim : {false, true}) {
    SCOPED_TRACE(prim ? "primitives" : "contracted");
    std::vector<double> sq;
    nin3su(99302, 3, WatZ, WatC, prim, [&](int nf, int m, const real8* w, real8* f) {
      sq.resize(nf, 0.0);
      for (int mu = 0; mu < nf; ++mu)
        for (int k = 0; k < m; ++k)
          sq[mu] += w[k] * f[static_cast<long>(mu) * m + k] * f[static_cast<long>(mu) * m + k];
    });
    for (size_t mu = 0; mu < sq.size(); ++mu) EXPECT_NEAR(sq[mu], 1.0, 1e-5) << mu;
  }
  // A Gaussian of exponent 1.3 at (0.2, 0.5, 0.4) integrates to (pi/1.3)^(3/2).
  const MolGrd g = molgrd(99302, 3, WatZ, WatC);
  double s = 0.0;
  for (size_t k = 0; k < g.W.size(); ++k) {
    const double dx = g.X[k] - 0.2, dy = g.Y[k] - 0.5, dz = g.Z[k] - 0.4;
    s += g.W[k] * std::exp(-1.3 * (dx * dx + dy * dy + dz * dz));
  }
  EXPECT_NEAR(s, std::pow(std::acos(-1.0) / 1.3, 1.5), 1e-6);
}

// Water with a d shell and cc-pVTZ's f shells on oxygen: the values of a
// chosen set of shells (aogrds) are aoval's values of their components,
// the gradients are central differences of the values and the second
// derivatives those of the gradients, at points near and far from the
// atoms.
TEST_F(Grid, ShellValuesAndGradients) {
  molbas(3, WatZ, WatC, "cc-pVTZ");
  const int nb = getnb6();
  const std::vector<double> xyz = {0.3, -0.2, 0.1, 1.1, 0.7, -0.4, -2.0, 3.0, 2.5, 0.0, 1.4, 1.0};
  const int m = 4;
  std::vector<double> all(static_cast<size_t>(nb) * m);
  aoval(false, m, xyz.data(), all.data());
  // Every third shell, so that s, p, d and f shells of both kinds of atom
  // come in an order with gaps.
  std::vector<int> sh;
  int nf = 0;
  for (int s = 1; s <= B.NShell; s += 3) {
    sh.push_back(s);
    nf += (B.ShellT(s) + 1) * (B.ShellT(s) + 2) / 2;
  }
  std::vector<double> f(static_cast<size_t>(nf) * m), g(3 * f.size()), hs(6 * f.size()), th(10 * f.size());
  aogrds(m, xyz.data(), static_cast<int>(sh.size()), sh.data(), f.data(), g.data(), hs.data());
  // With the third derivatives the rest is the same, and those are central
  // differences of the second derivatives along their last axis.
  {
    std::vector<double> f3(f.size()), g3(g.size()), h3(hs.size());
    aogrds(m, xyz.data(), static_cast<int>(sh.size()), sh.data(), f3.data(), g3.data(), h3.data(), th.data());
    EXPECT_EQ(f3, f);
    EXPECT_EQ(g3, g);
    EXPECT_EQ(h3, hs);
    static const int h2[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
    const double hh = 1e-5;
    std::vector<double> fp(f.size()), gp(g.size()), hp(hs.size()), fq(f.size()), gq(g.size()), hq(hs.size());
    for (int q = 0; q < 10; ++q) {
      const int a = Thd3[q][0], b = Thd3[q][1], c = Thd3[q][2];
      EXPECT_EQ(Thd3Of[a][b][c], q);
      EXPECT_EQ(Thd3Of[c][a][b], q);
      EXPECT_EQ(Thd3Of[b][c][a], q);
      std::vector<double> p = xyz, r = xyz;
      for (int k = 0; k < m; ++k) p[3 * k + c] += hh, r[3 * k + c] -= hh;
      aogrds(m, p.data(), static_cast<int>(sh.size()), sh.data(), fp.data(), gp.data(), hp.data());
      aogrds(m, r.data(), static_cast<int>(sh.size()), sh.data(), fq.data(), gq.data(), hq.data());
      for (int jj = 0; jj < nf; ++jj)
        for (int k = 0; k < m; ++k) {
          const size_t i = (static_cast<size_t>(h2[a][b]) * nf + jj) * m + k;
          EXPECT_NEAR(th[(static_cast<size_t>(q) * nf + jj) * m + k], (hp[i] - hq[i]) / (2 * hh), 2e-6)
              << q << " " << jj << " " << k;
        }
    }
  }
  // The second derivatives are central differences of the gradients.
  {
    static const int pa[6] = {0, 1, 2, 0, 0, 1}, pb[6] = {0, 1, 2, 1, 2, 2};
    const double hh = 1e-5;
    std::vector<double> fp(f.size()), gp(g.size()), fq(f.size()), gq(g.size());
    for (int q = 0; q < 6; ++q) {
      std::vector<double> p = xyz, r = xyz;
      for (int k = 0; k < m; ++k) p[3 * k + pb[q]] += hh, r[3 * k + pb[q]] -= hh;
      aogrds(m, p.data(), static_cast<int>(sh.size()), sh.data(), fp.data(), gp.data());
      aogrds(m, r.data(), static_cast<int>(sh.size()), sh.data(), fq.data(), gq.data());
      for (int jj = 0; jj < nf; ++jj)
        for (int k = 0; k < m; ++k) {
          const size_t i = (static_cast<size_t>(pa[q]) * nf + jj) * m + k;
          EXPECT_NEAR(hs[(static_cast<size_t>(q) * nf + jj) * m + k], (gp[i] - gq[i]) / (2 * hh), 2e-7)
              << q << " " << jj << " " << k;
        }
    }
  }
  const double h = 1e-5;
  int j = 0;
  bool fseen = false;
  for (int s : sh) {
    const int nc = (B.ShellT(s) + 1) * (B.ShellT(s) + 2) / 2;
    fseen = fseen || B.ShellT(s) == 3;
    for (int cc = 0; cc < nc; ++cc, ++j) {
      const int mu = B.AOS(MaxShl + s) - 1 + cc;
      for (int k = 0; k < m; ++k) {
        EXPECT_NEAR(f[static_cast<size_t>(j) * m + k], all[static_cast<size_t>(mu) * m + k], 1e-13) << s << " " << k;
        for (int d = 0; d < 3; ++d) {
          double p[3] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]}, q[3] = {p[0], p[1], p[2]};
          p[d] += h, q[d] -= h;
          std::vector<double> fp(nb), fq(nb);
          aoval(false, 1, p, fp.data());
          aoval(false, 1, q, fq.data());
          EXPECT_NEAR(g[(static_cast<size_t>(d) * nf + j) * m + k], (fp[mu] - fq[mu]) / (2 * h), 1e-7)
              << s << " " << k << " " << d;
        }
      }
    }
  }
  EXPECT_TRUE(fseen);
}

// Becke's cell function: 1 and 0 at the ends, 1/2 in the middle, and its
// derivative is the central difference of its values.
TEST_F(Grid, BeckeCellFunctionAndDerivative) {
  EXPECT_DOUBLE_EQ(bckcel(-1.0), 1.0);
  EXPECT_DOUBLE_EQ(bckcel(1.0), 0.0);
  EXPECT_DOUBLE_EQ(bckcel(0.0), 0.5);
  for (double mu : {-0.9, -0.4, 0.0, 0.3, 0.77}) {
    const double h = 1e-6;
    EXPECT_NEAR(bckder(mu), (bckcel(mu + h) - bckcel(mu - h)) / (2 * h), 1e-8) << mu;
  }
}

// The angular quadratures: a Lebedev rule by its point count, and product
// rules that integrate x^i y^j z^k over the sphere to the reference as far
// as their degrees reach (cos theta to 2 NAng1 - 1, phi to NAng2 - 1).
TEST_F(Grid, AngularQuadratures) {
  const double pi = std::acos(-1.0);
  std::vector<double> u(3 * 302), w(302);
  angqad(1, 302, u.data(), w.data());
  const LebRule& r = lebedev(302);
  for (int k = 0; k < 302; ++k) {
    EXPECT_EQ(u[3 * k], r.X[k]);
    EXPECT_EQ(u[3 * k + 2], r.Z[k]);
    EXPECT_EQ(w[k], r.W[k]);
  }
  angqad(302, 1, u.data(), w.data());
  EXPECT_EQ(u[3 * 5 + 1], r.Y[5]);
  for (auto [n1, n2] : {std::pair{6, 12}, std::pair{9, 18}}) {
    SCOPED_TRACE(std::to_string(n1) + " x " + std::to_string(n2));
    const int n = n1 * n2;
    std::vector<double> v(3 * n), wt(n);
    angqad(n1, n2, v.data(), wt.data());
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; i + j <= 8; ++j)
        for (int k = 0; i + j + k <= 8; ++k) {
          if (i + j + k > std::min(2 * n1 - 1, n2 - 1)) continue;
          double s = 0.0;
          for (int q = 0; q < n; ++q)
            s += wt[q] * std::pow(v[3 * q], i) * std::pow(v[3 * q + 1], j) * std::pow(v[3 * q + 2], k);
          const double ref = i % 2 || j % 2 || k % 2
                                 ? 0.0
                                 : 4.0 * pi * dfact(i - 1) * dfact(j - 1) * dfact(k - 1) / dfact(i + j + k + 1);
          EXPECT_NEAR(s, ref, 1e-12) << i << j << k;
        }
  }
  EXPECT_NE(errcapt([&] { angqad(0, 302, u.data(), w.data()); }).find("angqad: invalid angular grid 0 x 302."),
            std::string::npos);
}

// The blocks of the points of a part: every point of the part's batches
// once, none of another part's batches, no block above the size asked
// for.
TEST_F(Grid, BlocksCoverThePartsPoints) {
  const MolGrd g = molgrd(20110, 3, WatZ, WatC);
  std::vector<int> batch(g.W.size());
  for (size_t bt = 0; bt + 1 < g.Start.size(); ++bt)
    for (long q = g.Start[bt]; q < g.Start[bt + 1]; ++q) batch[q] = static_cast<int>(bt);
  for (int np : {1, 3}) {
    std::vector<int> seen(g.W.size(), 0);
    for (int ip = 0; ip < np; ++ip) {
      SCOPED_TRACE(std::to_string(ip) + " of " + std::to_string(np));
      const GrdBlk b = grdblk(g, ip, np, 50);
      ASSERT_GE(b.BStart.size(), 2u);
      EXPECT_EQ(b.BStart.front(), 0);
      EXPECT_EQ(b.BStart.back(), static_cast<long>(b.Idx.size()));
      for (size_t k = 0; k + 1 < b.BStart.size(); ++k) {
        EXPECT_GT(b.BStart[k + 1], b.BStart[k]);
        EXPECT_LE(b.BStart[k + 1] - b.BStart[k], 50);
      }
      for (long q : b.Idx) {
        ++seen[q];
        EXPECT_EQ(batch[q] % np, ip) << q;
      }
    }
    for (size_t q = 0; q < seen.size(); ++q) EXPECT_EQ(seen[q], 1) << q;
  }
}

// The grid of one part (molgrd's IPart of NPart) is the whole grid's
// batches of that part, point for point and bit for bit, with the other
// batches empty, so that its blocks are the whole grid's blocks of the
// part: a point charge among the atoms (no radial shells) does not shift
// the numbering of the batches.
TEST_F(Grid, APartsGridIsTheWholeGridsBatchesOfThePart) {
  const int4 z[4] = {8, 0, 1, 1};
  const double c[12] = {WatC[0], WatC[1], WatC[2], 1.5, -2.0, 0.7, WatC[3], WatC[4], WatC[5], WatC[6], WatC[7], WatC[8]};
  const MolGrd g = molgrd(20110, 4, z, c);
  for (int np : {2, 3}) {
    for (int ip = 0; ip < np; ++ip) {
      SCOPED_TRACE(std::to_string(ip) + " of " + std::to_string(np));
      const MolGrd p = molgrd(20110, 4, z, c, ip, np);
      ASSERT_EQ(p.Start.size(), g.Start.size());
      for (size_t bt = 0; bt + 1 < g.Start.size(); ++bt) {
        const long n = p.Start[bt + 1] - p.Start[bt];
        if (static_cast<int>(bt % np) != ip) {
          EXPECT_EQ(n, 0) << bt;
          continue;
        }
        ASSERT_EQ(n, g.Start[bt + 1] - g.Start[bt]) << bt;
        for (long k = 0; k < n; ++k) {
          const long q = p.Start[bt] + k, r = g.Start[bt] + k;
          EXPECT_TRUE(p.X[q] == g.X[r] && p.Y[q] == g.Y[r] && p.Z[q] == g.Z[r] && p.W[q] == g.W[r] &&
                      p.Own[q] == g.Own[r])
              << bt << " " << k;
        }
      }
      const GrdBlk bp = grdblk(p, ip, np, 50), bg = grdblk(g, ip, np, 50);
      ASSERT_EQ(bp.BStart, bg.BStart);
      for (size_t k = 0; k < bp.Idx.size(); ++k)
        EXPECT_TRUE(p.X[bp.Idx[k]] == g.X[bg.Idx[k]] && p.W[bp.Idx[k]] == g.W[bg.Idx[k]]) << k;
    }
  }
}

// Water beside a point charge of a layered model's system (atom type
// PtChg, taken as atomic number 0 by grdian): the grid is water's alone,
// point for point (the charge has no shells and no cell), and the
// partition's weights and their derivatives are water's, those by the
// charge's position 0.
// The second derivatives of the logarithm of a Becke weight are four-point
// central differences (step 1e-4 bohr) of its first derivatives, at points in the
// cells of each atom, near the boundaries between them (where the
// size-adjusted cell functions change fastest) and far out, for a molecule of
// three kinds of atom; d2lnw's first derivatives are dlnw's.  Points where
// the owner's weight is below 1e-4 are left out: there a cell function
// 1/2 (1 - f(f(f(mu)))) near zero loses digits to the cancellation, in the
// weight as in its derivatives.  Deep in a cell the weight is 1 and both
// are zero.
TEST_F(Grid, BeckeWeightSecondDerivatives) {
  const int4 ian[4] = {8, 6, 1, 1};
  const double c0[12] = {0.0, 0.0, 0.0, 2.3, 0.1, -0.2, -0.6, 1.7, 0.3, 2.9, -1.2, 1.4};
  const double pts[][3] = {{0.9, 0.1, -0.1}, {1.2, 0.0, 0.0}, {-0.3, 0.9, 0.2}, {2.6, -0.6, 0.6},
                           {1.6, 0.9, 0.4},  {-1.5, 2.5, 1.0}, {4.0, 3.0, -2.0}, {1.4, -0.5, 0.6}};
  const double h = 1e-4;
  int checked = 0;
  for (const auto& pt : pts)
    for (int own = 0; own < 4; ++own) {
      const BckPart p(4, ian, c0);
      if (p.weight(own, pt) < 1e-4) continue;
      double d1[12], d2[144], ref[12];
      const bool moves = p.d2lnw(own, pt, d1, d2);
      p.dlnw(own, pt, ref);
      for (int i = 0; i < 12; ++i) EXPECT_NEAR(d1[i], ref[i], 1e-12 * std::max(1.0, std::fabs(ref[i])));
      if (!moves) continue;
      for (int j = 0; j < 12; ++j) {
        // Four points: 8 (g(h) - g(-h)) - (g(2h) - g(-2h)) over 12 h.
        double gs[4][12];
        const double at[4] = {h, -h, 2 * h, -2 * h};
        for (int q = 0; q < 4; ++q) {
          double cq[12];
          std::copy(c0, c0 + 12, cq);
          cq[j] += at[q];
          BckPart(4, ian, cq).dlnw(own, pt, gs[q]);
        }
        for (int i = 0; i < 12; ++i) {
          const double fd = (8.0 * (gs[0][i] - gs[1][i]) - (gs[2][i] - gs[3][i])) / (12 * h);
          EXPECT_NEAR(d2[i * 12 + j], fd, 1e-6 * std::max(1.0, std::fabs(fd)))
              << "point " << pt[0] << " " << pt[1] << " " << pt[2] << " owner " << own << " " << i << " " << j;
        }
      }
      ++checked;
    }
  EXPECT_GE(checked, 8);
  double d1[12], d2[144];
  const double deep[3] = {0.01, 0.0, 0.0};
  EXPECT_FALSE(BckPart(4, ian, c0).d2lnw(0, deep, d1, d2));
  EXPECT_EQ(*std::max_element(d2, d2 + 144), 0.0);
}

TEST_F(Grid, APointChargeHasNoPlaceInTheGrid) {
  const int4 ian[4] = {8, 6, 1, 1}, typ[4] = {0, PtChg, 0, 0};
  const double c[12] = {WatC[0], WatC[1], WatC[2], 0.3, 0.2, 2.9, WatC[3], WatC[4], WatC[5], WatC[6], WatC[7], WatC[8]};
  const std::vector<int4> z = grdian(4, ian, typ);
  EXPECT_EQ(z, (std::vector<int4>{8, 0, 1, 1}));
  const MolGrd g = molgrd(20110, 4, z.data(), c), w = molgrd(20110, 3, WatZ, WatC);
  ASSERT_EQ(g.W.size(), w.W.size());
  for (size_t q = 0; q < g.W.size(); ++q) {
    EXPECT_EQ(g.X[q], w.X[q]);
    EXPECT_EQ(g.Z[q], w.Z[q]);
    EXPECT_NEAR(g.W[q], w.W[q], 1e-15 * std::max(1.0, std::fabs(w.W[q]))) << q;
    EXPECT_EQ(g.Own[q], w.Own[q] == 0 ? 0 : w.Own[q] + 1) << q;
  }
  const BckPart pc(4, z.data(), c), pw(3, WatZ, WatC);
  const double pt[3] = {0.4, 0.3, 0.9};
  double dc[12], dw[9];
  pc.dlnw(2, pt, dc);
  pw.dlnw(1, pt, dw);
  EXPECT_NEAR(pc.weight(2, pt), pw.weight(1, pt), 1e-15);
  for (int d = 0; d < 3; ++d) {
    EXPECT_NEAR(dc[d], dw[d], 1e-13);
    EXPECT_EQ(dc[3 + d], 0.0);
    EXPECT_NEAR(dc[6 + d], dw[3 + d], 1e-13);
    EXPECT_NEAR(dc[9 + d], dw[6 + d], 1e-13);
  }
}

}  // namespace
}  // namespace mrv
