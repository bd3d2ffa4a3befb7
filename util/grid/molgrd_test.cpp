#include "util/grid/molgrd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "util/basis/basisset.h"
#include "util/grid/lebedev.h"

namespace mrv {
namespace {

class Grid : public DataDirs {};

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
  // A g shell in /B/ (the basis sets hold none) is refused by the values.
  std::memset(&B, 0, sizeof B);
  B.NShell = 1;
  B.ShellT(1) = 4;
  B.ShellN(1) = 1;
  B.ShellA(1) = 1;
  B.EXX(1) = 1.0;
  double f[15];
  EXPECT_NE(errcapt([&] { aoval(true, 1, c, f); }).find("aoval: shell 1 is of type 4, above f."), std::string::npos);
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
  std::memset(&Mol, 0, sizeof Mol);
  const int4 z[3] = {8, 1, 1};
  const double c[9] = {0, 0, -0.124038860, 0, 1.431430901, 0.984293362, 0, -1.431430901, 0.984293362};
  Mol.NAtoms = 3;
  for (int a = 0; a < 3; ++a) {
    Mol.IAn[a] = z[a];
    for (int k = 0; k < 3; ++k) Mol.C[a][k] = c[3 * a + k];
  }
  int pd = 1, pf = 1, n = 0;
  basisset("6-31G*", 1, 1, pd, pf, n);
  ASSERT_EQ(getnb6(), 19);
  ASSERT_EQ(numprf(), 6 + 3 + 3 * 3 + 1 + 3 + 6 + 2 * (3 + 1));  // O: s, sp, sp, d; H: s, s
  for (bool prim : {false, true}) {
    SCOPED_TRACE(prim ? "primitives" : "contracted");
    std::vector<double> sq;
    nin3su(99302, 3, z, c, prim, [&](int nf, int m, const real8* w, real8* f) {
      sq.resize(nf, 0.0);
      for (int mu = 0; mu < nf; ++mu)
        for (int k = 0; k < m; ++k)
          sq[mu] += w[k] * f[static_cast<long>(mu) * m + k] * f[static_cast<long>(mu) * m + k];
    });
    for (size_t mu = 0; mu < sq.size(); ++mu) EXPECT_NEAR(sq[mu], 1.0, 1e-5) << mu;
  }
  // A Gaussian of exponent 1.3 at (0.2, 0.5, 0.4) integrates to (pi/1.3)^(3/2).
  const MolGrd g = molgrd(99302, 3, z, c);
  double s = 0.0;
  for (size_t k = 0; k < g.W.size(); ++k) {
    const double dx = g.X[k] - 0.2, dy = g.Y[k] - 0.5, dz = g.Z[k] - 0.4;
    s += g.W[k] * std::exp(-1.3 * (dx * dx + dy * dy + dz * dz));
  }
  EXPECT_NEAR(s, std::pow(std::acos(-1.0) / 1.3, 1.5), 1e-6);
}

}  // namespace
}  // namespace mrv
