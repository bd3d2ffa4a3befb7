// The one-electron derivative terms against finite differences of the
// matrices of the integral layer (intst, intv: link 302's S, T and V)
// contracted with fixed densities, atoms moved with their functions.
#include "util/ints/d1e.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/intfix.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"
#include "util/ints/intst.h"

namespace mrv {
namespace {

class D1E : public DataDirs {
 protected:
  int n = 0;
  std::vector<double> p, w;
  void SetUp() override {
    DataDirs::SetUp();
    // NH3 in general position, 6-31G (contracted s and p) with one-primitive
    // f, d and p shells added.
    const int4 z[4] = {7, 1, 1, 1};
    const double c[12] = {0.03, -0.02, 0.11, 1.72, 0.21, -0.48, -0.95, 1.43, -0.52, -0.71, -1.38, -0.61};
    molbas(4, z, c, "6-31G");
    for (int a = 0; a < 4; ++a) Mol.AtmChg[a] = z[a];
    intfix::addshl(1, 3, 0.9);
    intfix::addshl(2, 2, 0.8);
    intfix::addshl(4, 1, 0.5);
    n = getnb6();
    std::mt19937 g(3);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    for (long k = 0; k < static_cast<long>(n) * (n + 1) / 2; ++k) p.push_back(u(g)), w.push_back(u(g));
  }
  void coords(std::vector<double>& Z, std::vector<double>& C) {
    Z.assign(Mol.NAtoms, 0.0), C.assign(3L * Mol.NAtoms, 0.0);
    for (int a = 0; a < Mol.NAtoms; ++a) {
      Z[a] = Mol.AtmChg[a];
      for (int k = 0; k < 3; ++k) C[3 * a + k] = Mol.C[a][k];
    }
  }
  // The three terms at the present geometry.
  void terms(double& ES, double& ET, double& EV, double& EN) {
    const long ntt = static_cast<long>(n) * (n + 1) / 2;
    std::vector<double> s(ntt), t(ntt), v(ntt), z, c;
    coords(z, c);
    intst(1, 1, s.data(), t.data());
    intv(1, 1, Mol.NAtoms, z.data(), c.data(), v.data());
    ES = ET = EV = EN = 0.0;
    for (int i = 0, k = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++k) {
        const double f = i == j ? 1.0 : 2.0;
        ES -= f * w[k] * s[k];
        ET += f * p[k] * t[k];
        EV -= f * p[k] * v[k];
      }
    for (int a = 0; a < Mol.NAtoms; ++a)
      for (int b = 0; b < a; ++b) {
        double r2 = 0.0;
        for (int k = 0; k < 3; ++k) r2 += (c[3 * a + k] - c[3 * b + k]) * (c[3 * a + k] - c[3 * b + k]);
        EN += z[a] * z[b] / std::sqrt(r2);
      }
  }
  void move(int A, int D, double H) {
    Mol.C[A][D] += H;
    for (int s = 1; s <= B.NShell; ++s)
      if (B.JAn(s) == A + 1) (D == 0 ? B.ShellX(s) : D == 1 ? B.ShellY(s) : B.ShellZ(s)) += H;
  }
};

TEST_F(D1E, EachTermAgainstDifferencesOfItsEnergy) {
  std::vector<double> z, c;
  coords(z, c);
  const int na = Mol.NAtoms;
  std::vector<double> gs(3 * na), gt(3 * na), gv(3 * na), gn(3 * na);
  d1eint(p.data(), w.data(), na, z.data(), c.data(), gs.data(), gt.data(), gv.data());
  d1enuc(na, z.data(), c.data(), gn.data());
  const double h = 1e-3;
  for (int a = 0; a < na; ++a)
    for (int d = 0; d < 3; ++d) {
      double e[4][4];
      const double at[4] = {2 * h, h, -h, -2 * h};
      for (int k = 0; k < 4; ++k) {
        move(a, d, at[k]);
        terms(e[k][0], e[k][1], e[k][2], e[k][3]);
        move(a, d, -at[k]);
      }
      const double* an[4] = {gs.data(), gt.data(), gv.data(), gn.data()};
      for (int t = 0; t < 4; ++t) {
        const double fd = (8.0 * (e[1][t] - e[2][t]) - (e[0][t] - e[3][t])) / (12.0 * h);
        EXPECT_NEAR(an[t][3 * a + d], fd, 1e-9 * std::max(1.0, std::abs(fd)))
            << "term " << t << " atom " << a + 1 << " direction " << d;
      }
    }
  // Each term alone is invariant under translation.
  for (const std::vector<double>* g : {&gs, &gt, &gv, &gn})
    for (int d = 0; d < 3; ++d) {
      double sum = 0.0;
      for (int a = 0; a < na; ++a) sum += (*g)[3 * a + d];
      EXPECT_NEAR(sum, 0.0, 1e-11);
    }
}

// The dipole-integral derivatives contracted with P against differences
// (h and 2h combined) of P traced with the dipole integrals about the
// origin; summed over the atoms they are tr(P S) for the same direction
// and zero across (the functions moved together shift the integrals by S).
TEST_F(D1E, DipoleDerivativesAgainstDifferences) {
  const int na = Mol.NAtoms;
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  std::vector<double> dd(9 * na);
  d1edip(p.data(), na, dd.data());
  auto tr = [&](int K) {
    std::vector<double> d(3 * ntt);
    intdip(1, 1, d.data());
    double e = 0.0;
    for (int i = 0, k = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++k) e += (i == j ? 1.0 : 2.0) * p[k] * d[K * ntt + k];
    return e;
  };
  const double h = 1e-3;
  for (int a = 0; a < na; ++a)
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < 3; ++k) {
        double e[4];
        const double at[4] = {2 * h, h, -h, -2 * h};
        for (int m = 0; m < 4; ++m) {
          move(a, d, at[m]);
          e[m] = tr(k);
          move(a, d, -at[m]);
        }
        const double fd = (8.0 * (e[1] - e[2]) - (e[0] - e[3])) / (12.0 * h);
        EXPECT_NEAR(dd[3 * (3 * a + d) + k], fd, 1e-9 * std::max(1.0, std::abs(fd)))
            << "atom " << a + 1 << " direction " << d << " component " << k;
      }
  std::vector<double> s(ntt), t(ntt);
  intst(1, 1, s.data(), t.data());
  double ps = 0.0;
  for (int i = 0, k = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j, ++k) ps += (i == j ? 1.0 : 2.0) * p[k] * s[k];
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < 3; ++k) {
      double sum = 0.0;
      for (int a = 0; a < na; ++a) sum += dd[3 * (3 * a + d) + k];
      EXPECT_NEAR(sum, d == k ? ps : 0.0, 1e-10) << d << " " << k;
    }
}

// The matrices S^x and H^x of every coordinate against central differences
// of S and T - V (step 1e-4 bohr), their traces with the densities against
// the contracted terms, and the translational sum of each element.
TEST_F(D1E, MatricesAgainstDifferencesOfSAndH) {
  std::vector<double> z, c;
  coords(z, c);
  const int na = Mol.NAtoms;
  const long ntt = static_cast<long>(n) * (n + 1) / 2, n3 = 3L * na;
  std::vector<double> sx(n3 * ntt), hx(n3 * ntt);
  d1emat(na, z.data(), c.data(), sx.data(), hx.data());
  auto sh = [&](std::vector<double>& S, std::vector<double>& H) {
    std::vector<double> t(ntt), v(ntt), zz, cc;
    coords(zz, cc);
    S.assign(ntt, 0.0), H.assign(ntt, 0.0);
    intst(1, 1, S.data(), t.data());
    intv(1, 1, na, zz.data(), cc.data(), v.data());
    for (long k = 0; k < ntt; ++k) H[k] = t[k] - v[k];
  };
  const double h = 1e-4;
  double worst = 0.0;
  for (int a = 0; a < na; ++a)
    for (int d = 0; d < 3; ++d) {
      std::vector<double> sp, hp, sm, hm;
      move(a, d, h);
      sh(sp, hp);
      move(a, d, -2 * h);
      sh(sm, hm);
      move(a, d, h);
      const long x = 3L * a + d;
      for (long k = 0; k < ntt; ++k) {
        worst = std::max(worst, std::abs(sx[x * ntt + k] - (sp[k] - sm[k]) / (2 * h)));
        worst = std::max(worst, std::abs(hx[x * ntt + k] - (hp[k] - hm[k]) / (2 * h)));
      }
    }
  EXPECT_LT(worst, 1e-7);
  std::vector<double> gs(n3), gt(n3), gv(n3);
  d1eint(p.data(), w.data(), na, z.data(), c.data(), gs.data(), gt.data(), gv.data());
  for (long x = 0; x < n3; ++x) {
    double ts = 0.0, th = 0.0;
    for (int i = 0, k = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++k) {
        const double f = i == j ? 1.0 : 2.0;
        ts += f * w[k] * sx[x * ntt + k];
        th += f * p[k] * hx[x * ntt + k];
      }
    EXPECT_NEAR(-ts, gs[x], 1e-10) << "coordinate " << x;
    EXPECT_NEAR(th, gt[x] + gv[x], 1e-10) << "coordinate " << x;
  }
  for (const std::vector<double>* m : {&sx, &hx})
    for (int d = 0; d < 3; ++d)
      for (long k = 0; k < ntt; ++k) {
        double sum = 0.0;
        for (int a = 0; a < na; ++a) sum += (*m)[(3L * a + d) * ntt + k];
        ASSERT_NEAR(sum, 0.0, 1e-10) << "element " << k << " direction " << d;
      }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// The one-electron second derivatives (with the repulsion of the nuclei)
// against four-point central differences (step 1e-3 bohr) of the first
// derivatives of the same fixed densities, every atom and direction; the
// translational sum of every row; the nuclei alone against their own
// first derivatives.
TEST_F(D1E, SecondDerivativesAgainstDifferencesOfTheFirst) {
  const int na = Mol.NAtoms, n3 = 3 * na;
  std::vector<double> z, c;
  coords(z, c);
  std::vector<double> fc(static_cast<size_t>(n3) * (n3 + 1) / 2, 0.0), fn(fc.size(), 0.0);
  d1e2nd(p.data(), w.data(), na, z.data(), c.data(), fc.data());
  d2enuc(na, z.data(), c.data(), fn.data());
  auto at = [](const std::vector<double>& F, int i, int j) {
    return i >= j ? F[static_cast<size_t>(i) * (i + 1) / 2 + j] : F[static_cast<size_t>(j) * (j + 1) / 2 + i];
  };
  // The first derivatives at the present geometry: all terms, and the
  // nuclei alone.
  auto grad = [&](std::vector<double>& G, std::vector<double>& GN) {
    std::vector<double> zz, cc, gs(n3), gt(n3), gv(n3);
    coords(zz, cc);
    GN.assign(n3, 0.0);
    d1eint(p.data(), w.data(), na, zz.data(), cc.data(), gs.data(), gt.data(), gv.data());
    d1enuc(na, zz.data(), cc.data(), GN.data());
    G.assign(n3, 0.0);
    for (int k = 0; k < n3; ++k) G[k] = gs[k] + gt[k] + gv[k] + GN[k];
  };
  const double h = 1e-3, st[4] = {2 * h, h, -h, -2 * h};
  double worst = 0.0, worstn = 0.0;
  for (int a = 0; a < na; ++a)
    for (int d = 0; d < 3; ++d) {
      std::vector<double> g[4], gn[4];
      for (int k = 0; k < 4; ++k) {
        move(a, d, st[k]);
        grad(g[k], gn[k]);
        move(a, d, -st[k]);
      }
      const int i = 3 * a + d;
      for (int j = 0; j < n3; ++j) {
        const double fd = (8.0 * (g[1][j] - g[2][j]) - (g[0][j] - g[3][j])) / (12.0 * h);
        const double fdn = (8.0 * (gn[1][j] - gn[2][j]) - (gn[0][j] - gn[3][j])) / (12.0 * h);
        worst = std::max(worst, std::abs(at(fc, i, j) - fd) / std::max(1.0, std::abs(fd)));
        worstn = std::max(worstn, std::abs(at(fn, i, j) - fdn) / std::max(1.0, std::abs(fdn)));
      }
    }
  EXPECT_LT(worst, 1e-9);
  EXPECT_LT(worstn, 1e-10);
  for (int i = 0; i < n3; ++i)
    for (int d = 0; d < 3; ++d) {
      double s = 0.0;
      for (int b = 0; b < na; ++b) s += at(fc, i, 3 * b + d);
      EXPECT_NEAR(s, 0.0, 1e-9) << "row " << i << " direction " << d;
    }
  // Not all small.
  EXPECT_GT(std::abs(at(fc, 0, 0)), 0.1);
}

}  // namespace
}  // namespace mrv
