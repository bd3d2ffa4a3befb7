// g shells in the integral layer.  The one-electron matrices (overlap,
// kinetic energy, attraction, dipole) of a basis with g shells against
// libint2's Cartesian blocks taken to the functions here, with libint2's
// own solid harmonics for the pure functions and its own self-overlaps for
// the unit-normalised Cartesian components; the Coulomb and exchange
// matrices and the integral file's unique integrals against the
// four-index array.
#include <gtest/gtest.h>
#include <libint2/solidharmonics.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "morvane/basis.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/cvbas.h"
#include "util/ints/d1e.h"
#include "util/ints/denbas.h"
#include "util/ints/eriuni.h"
#include "util/ints/integrals.h"
#include "util/ints/lbint.h"

namespace mrv {
namespace {

using Eigen::MatrixXd;
using namespace intfix;

// Zn (cc-pVTZ: s to g), N and H in no symmetric arrangement, with one g
// primitive more on N and on H, so that g shells meet on three centres.
int gmol(int Ovr, int& PurD, int& PurF) {
  atoms({{30, {0.1, -0.2, 0.3}}, {7, {-1.7, 2.1, -0.9}}, {1, {1.9, 0.8, 2.4}}});
  int n = 0;
  basisset("cc-pVTZ", Ovr, Ovr, PurD, PurF, n);
  addshl(2, 4, 0.7, PurD, PurF);
  addshl(3, 4, 1.1, PurD, PurF);
  return nbasb(PurD, PurF);
}

// The shells of /B/ as libint2's Cartesian shells (x^l normalisation of
// the record's CN), without the layer's conversion.
CvBas gcart() {
  CvBas c;
  c.NSh = B.NShell;
  for (int s = 1; s <= B.NShell; ++s) {
    const int l = B.ShellT(s);
    c.L.push_back(l);
    c.NC.push_back((l + 1) * (l + 2) / 2);
    c.O.push_back({B.ShellX(s), B.ShellY(s), B.ShellZ(s)});
    std::vector<double> a, k;
    for (int p = B.ShellA(s); p < B.ShellA(s) + B.ShellN(s); ++p) a.push_back(B.EXX(p)), k.push_back(B.CN(p));
    c.Alpha.push_back(a);
    c.Coef.push_back(k);
    c.MaxNP = std::max(c.MaxNP, B.ShellN(s));
    c.MaxL = std::max(c.MaxL, l);
  }
  return c;
}

// The functions of each shell over libint2's components (NC x NF): pure
// functions m = 0, +1, -1, ... by libint2's coefficients; Cartesian
// components in the suite's order, each divided by the square root of its
// self-overlap in libint2's overlap block.
std::vector<MatrixXd> gtrans(const CvBas& C, LbEng& Ovl, int PurD, int PurF) {
  std::vector<MatrixXd> t;
  for (int s = 0; s < C.NSh; ++s) {
    const int l = C.L[s], nc = C.NC[s];
    const double* sb = Ovl.one(s, s);
    const bool pure = shlpur(l, PurD, PurF);
    MatrixXd x = MatrixXd::Zero(nc, pure ? 2 * l + 1 : nc);
    for (int m = 0; m < nc; ++m) {
      const int c = cmpfst(l) + m, a = ipowx(c), b = ipowy(c), z = ipowz(c);
      const int r = (l - a) * (l - a + 1) / 2 + z;  // libint2's place of x^a y^b z^z
      if (!pure) {
        x(r, m) = 1.0 / std::sqrt(sb[r * nc + r]);
        continue;
      }
      for (int n = 0; n < 2 * l + 1; ++n) {
        const int mm = n == 0 ? 0 : (n % 2 ? (n + 1) / 2 : -n / 2);
        x(r, n) = libint2::solidharmonics::SolidHarmonicsCoefficients<double>::coeff(l, mm, a, b, z);
      }
    }
    t.push_back(x);
  }
  return t;
}

// The matrix of an engine's operator (component K) over the functions.
MatrixXd gref(const CvBas& C, LbEng& E, const std::vector<MatrixXd>& Tr, double Sign, int K = 0) {
  std::vector<int> off(1, 0);
  for (const MatrixXd& x : Tr) off.push_back(off.back() + static_cast<int>(x.cols()));
  MatrixXd m(off.back(), off.back());
  for (int s1 = 0; s1 < C.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const double* b = E.one(s1, s2, K);
      MatrixXd blk = MatrixXd::Zero(C.NC[s1], C.NC[s2]);
      if (b != nullptr)
        for (int i = 0; i < C.NC[s1]; ++i)
          for (int j = 0; j < C.NC[s2]; ++j) blk(i, j) = b[i * C.NC[s2] + j];
      const MatrixXd f = Sign * Tr[s1].transpose() * blk * Tr[s2];
      m.block(off[s1], off[s2], f.rows(), f.cols()) = f;
      m.block(off[s2], off[s1], f.cols(), f.rows()) = f.transpose();
    }
  return m;
}

double gdiff(const MatrixXd& A, const MatrixXd& R) { return (A - R).cwiseAbs().maxCoeff() / std::max(1.0, R.cwiseAbs().maxCoeff()); }

TEST_F(IntFix, GShellOneElectronMatricesAgreeWithLibint2) {
  for (int ovr : {0, 1}) {
    SCOPED_TRACE(ovr ? "Cartesian" : "pure");
    int purd, purf;
    const int n = gmol(ovr, purd, purf);
    ASSERT_EQ(n, ovr ? 84 + 35 + 15 + 15 + 15 : 68 + 30 + 14 + 9 + 9);
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<double> S(ntt), T(ntt), V(ntt), D(3 * ntt);
    intst(purd, purf, S.data(), T.data());
    std::vector<double> q(Mol.NAtoms), xyz(3 * Mol.NAtoms);
    for (int a = 0; a < Mol.NAtoms; ++a) {
      q[a] = Mol.IAn[a];
      for (int k = 0; k < 3; ++k) xyz[3 * a + k] = Mol.C[a][k];
    }
    intv(purd, purf, Mol.NAtoms, q.data(), xyz.data(), V.data());
    intdip(purd, purf, D.data());

    const CvBas c = gcart();
    LbEng es(c, LbOp::Ovl), et(c, LbOp::Kin), ev(c, LbOp::Pot), ed(c, LbOp::Dip);
    ev.charges(Mol.NAtoms, q.data(), xyz.data());
    const std::vector<MatrixXd> tr = gtrans(c, es, purd, purf);
    EXPECT_LT(gdiff(unpack(S, n), gref(c, es, tr, 1.0)), 1e-12);
    EXPECT_LT(gdiff(unpack(T, n), gref(c, et, tr, 1.0)), 1e-12);
    EXPECT_LT(gdiff(unpack(V, n), gref(c, ev, tr, -1.0)), 1e-12);  // libint2's attraction is negative
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("dipole " + std::to_string(k));
      EXPECT_LT(gdiff(unpack(std::vector<double>(D.begin() + k * ntt, D.begin() + (k + 1) * ntt), n),
                      gref(c, ed, tr, 1.0, k + 1)),
                1e-12);
    }
    // Every function normalised, g functions included.
    const MatrixXd s = unpack(S, n);
    EXPECT_LT((s.diagonal() - Eigen::VectorXd::Ones(n)).cwiseAbs().maxCoeff(), 1e-13);
  }
}

// Water in 6-31G* with a g shell on O and on one H: J and K of two random
// densities from the layer against the four-index sum, and the integral
// file's unique integrals against the four-index array, pure and Cartesian.
TEST_F(IntFix, GShellCoulombExchangeAndUniqueIntegrals) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int ovr : {0, 1}) {
    SCOPED_TRACE(ovr ? "Cartesian" : "pure");
    int purd, purf;
    intfix::basis(H2O, "6-31G*", ovr, purd, purf);
    addshl(1, 4, 0.9, purd, purf);
    addshl(2, 4, 1.3, purd, purf);
    const int n = nbasb(purd, purf);
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<double> eri(static_cast<size_t>(n) * n * n * n);
    interi(purd, purf, eri.data());
    const int nd = 2;
    std::vector<double> P(nd * ntt), J(nd * ntt), K(nd * ntt);
    for (double& x : P) x = u(rng);
    fockjk(purd, purf, nd, P.data(), 0.0, J.data(), K.data());
    for (int d = 0; d < nd; ++d) {
      const JKRef r = jkref(eri, unpack(std::vector<double>(P.begin() + d * ntt, P.begin() + (d + 1) * ntt), n));
      const double big = std::max(r.J.cwiseAbs().maxCoeff(), r.K.cwiseAbs().maxCoeff());
      EXPECT_LT((unpack(std::vector<double>(J.begin() + d * ntt, J.begin() + (d + 1) * ntt), n) - r.J).cwiseAbs().maxCoeff(),
                1e-12 * big);
      EXPECT_LT((unpack(std::vector<double>(K.begin() + d * ntt, K.begin() + (d + 1) * ntt), n) - r.K).cwiseAbs().maxCoeff(),
                1e-12 * big);
    }
    long bad = 0, seen = 0;
    eriuni(purd, purf, 1e-12, [&](int i, int j, int k, int l, double v) {
      ++seen;
      if (std::abs(v - eri[((static_cast<size_t>(i - 1) * n + j - 1) * n + k - 1) * n + l - 1]) > 1e-12) ++bad;
    });
    EXPECT_EQ(bad, 0);
    EXPECT_GT(seen, ntt);
  }
}

// The derivative kernels and the point passes of denbas stop at f: with
// g shells in /B/ each ends the link, before any work on a g shell, with
// the message the steps that cannot take g functions give.
TEST_F(IntFix, KernelsThatStopAtFRefuseGShells) {
  int purd, purf;
  gmol(0, purd, purf);
  const int nb6 = getnb6(), nat = Mol.NAtoms;
  const long ntt = long(nb6) * (nb6 + 1) / 2;
  std::vector<double> p(ntt, 0.1), w(ntt, 0.1), z(nat), c(3 * nat), g(3 * nat), g2(3 * nat), g3(3 * nat);
  std::vector<double> sx(3 * nat * ntt), hx(3 * nat * ntt), dd(9 * nat), fc(9 * nat * nat), xt{0.0, 0.0, 5.0},
      q{1.0, 0.0, 0.0, 0.0}, fld(10);
  for (int a = 0; a < nat; ++a) {
    z[a] = Mol.IAn[a];
    for (int k = 0; k < 3; ++k) c[3 * a + k] = Mol.C[a][k];
  }
  const std::string tail = " cannot take g functions, and the basis has shells of type g (on Zn, atom 1): run it in a "
                           "basis set without g functions.\n";
  struct Case {
    const char* step;
    std::function<void()> run;
  } cases[] = {
      {"The one-electron derivative integrals (d1epair)",
       [&] { d1eint(p.data(), w.data(), nat, z.data(), c.data(), g.data(), g2.data(), g3.data()); }},
      {"The one-electron derivative integrals (d1epair)", [&] { d1emat(nat, z.data(), c.data(), sx.data(), hx.data()); }},
      {"The one-electron derivative integrals (d1edip)", [&] { d1edip(p.data(), nat, dd.data()); }},
      {"The one-electron derivative integrals (d1e2nd)",
       [&] { d1e2nd(p.data(), w.data(), nat, z.data(), c.data(), fc.data()); }},
      {"The point passes of denbas", [&] { denbas(6, 202, nb6, p.data(), 1, xt.data(), nullptr, fld.data(), 0.0); }},
      {"The point passes of denbas", [&] { denbas(6, 220, nb6, nullptr, 1, xt.data(), q.data(), p.data(), 0.0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.step);
    EXPECT_EQ(errcapt(k.run), " " + std::string(k.step) + tail);
  }
}

}  // namespace
}  // namespace mrv
