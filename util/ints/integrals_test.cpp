#include "util/ints/integrals.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/eriset.h"
#include "util/ints/eriuni.h"
#include "util/ints/intst.h"

namespace mrv {
namespace {

using Eigen::MatrixXd;
using namespace intfix;

// One shell of one primitive at the origin, and an s primitive elsewhere:
// the overlaps of the components checked against the closed form.
double mom(int i, double p, double P) {  // integral of x^i exp(-p (x-P)^2)
  double g = std::sqrt(std::acos(-1.0) / p);
  switch (i) {
    case 0:
      return g;
    case 1:
      return P * g;
    case 2:
      return (P * P + 0.5 / p) * g;
    default:
      return (P * P * P + 1.5 * P / p) * g;
  }
}
double dfact(int n) {
  double f = 1.0;
  for (int k = n; k > 1; k -= 2) f *= k;
  return f;
}

TEST_F(IntFix, CartesianComponentsInTheSuitesOrderEachNormalised) {
  const double a = 0.8, b = 0.6, R[3] = {0.3, -0.5, 0.7}, pi = std::acos(-1.0);
  for (int l = 0; l <= 3; ++l) {
    atoms({{1, {0, 0, 0}}, {1, {R[0], R[1], R[2]}}});
    B.NShell = 0;
    addshl(1, l, a);
    addshl(2, 0, b);
    int n = nbasb(1, 1);
    std::vector<double> S(n * (n + 1) / 2), T(S.size());
    intst(1, 1, S.data(), T.data());
    const double p = a + b;
    for (int c = cmpfst(l); c <= cmplst(l); ++c) {
      int e[3] = {ipowx(c), ipowy(c), ipowz(c)};
      double nc = std::pow(2 * a / pi, 0.75) * std::pow(4 * a, 0.5 * l) /
                  std::sqrt(dfact(2 * e[0] - 1) * dfact(2 * e[1] - 1) * dfact(2 * e[2] - 1));
      double v = nc * std::pow(2 * b / pi, 0.75);
      for (int k = 0; k < 3; ++k) v *= std::exp(-a * b / p * R[k] * R[k]) * mom(e[k], p, b * R[k] / p);
      int i = n - 1, j = c - cmpfst(l);  // the s function is the last one
      EXPECT_NEAR(S[i * (i + 1) / 2 + j], v, 1e-13) << "l=" << l << " component " << c;
      int jj = j;
      EXPECT_NEAR(S[jj * (jj + 1) / 2 + jj], 1.0, 1e-13) << "l=" << l << " component " << c;
    }
  }
}

TEST_F(IntFix, PureFunctionsAreOrthonormal) {
  for (int l = 2; l <= 3; ++l) {
    atoms({{8, {0.1, 0.2, 0.3}}});
    B.NShell = 0;
    addshl(1, l, 1.3, 0, 0);
    addshl(1, l, 0.4, 0, 0);  // a second shell of the same type on the atom
    int n = nbasb(0, 0);
    std::vector<double> S(n * (n + 1) / 2), T(S.size());
    intst(0, 0, S.data(), T.data());
    MatrixXd s = unpack(S, n);
    int m = 2 * l + 1;
    EXPECT_LT((s.topLeftCorner(m, m) - MatrixXd::Identity(m, m)).cwiseAbs().maxCoeff(), 1e-13) << "l=" << l;
    EXPECT_LT((s.bottomRightCorner(m, m) - MatrixXd::Identity(m, m)).cwiseAbs().maxCoeff(), 1e-13) << "l=" << l;
    // Functions of different m never overlap, even between the two shells.
    MatrixXd x = s.bottomLeftCorner(m, m);
    EXPECT_LT((x - MatrixXd(x.diagonal().asDiagonal())).cwiseAbs().maxCoeff(), 1e-13) << "l=" << l;
  }
}

// Reference values from Psi4 1.3.2 (MintsHelper; units bohr, no_com,
// no_reorient, symmetry c1) at the geometries of intfix.h.  For Cartesian
// d functions Psi4 normalises every component like x^l; the suite
// normalises each component on its own, so the Cartesian references are
// Psi4's matrices scaled to unit diagonal: tr T = sum T(i,i)/S(i,i), and
// the smallest eigenvalue is that of diag(S)^-1/2 S diag(S)^-1/2.  Da and Db
// project on the lowest NAE and NBE orbitals of the core Hamiltonian
// (H C = S C e), Dt = Da + Db; they, tr(Da T), tr(Da V), EJ = tr(Dt J(Dt))
// and EK = tr(D K(D)) do not depend on how the functions are normalised.
struct Ref {
  const Mol3* mol;
  const char* basis;
  int ovr;  // -1 the file's choice, 0 pure, 1 Cartesian
  int n;
  double trs, trt, trv, mineig, tdat, tdav, ej, eka, ekb;
};
const Ref Refs[] = {
    {&H2O, "STO-3G", -1, 7, 7.0, 38.917585262187, 113.738868169781, 0.342736546334, 40.225356512536, 103.903980755654,
     109.964902379315, 10.045410834875, 10.045410834875},
    {&H2O, "6-31G*", -1, 19, 19.0, 63.312224103713, 201.610949847799, 0.022314111801, 50.254707456835, 117.960865859249,
     138.556212999025, 11.962319038557, 11.962319038557},
    {&H2O, "6-31G*", 0, 18, 18.0, 63.712224103713, 194.426988127740, 0.062580503579, 48.549695958353, 116.092413300211,
     135.953411948275, 11.740490365567, 11.740490365567},
    {&H2O, "cc-pVDZ", -1, 24, 24.0, 88.987839389826, 243.062432671849, 0.034234086901, 49.531795946002,
     117.282491619630, 138.734259842376, 11.927272991891, 11.927272991891},
    {&H2O, "cc-pVDZ", 1, 25, 25.0, 88.395339389826, 251.581664940610, 0.031487703544, 52.027173426906, 120.000969683175,
     142.445464412079, 12.249904997845, 12.249904997845},
    {&NH2, "STO-3G", -1, 7, 7.0, 29.815884947387, 88.983051570263, 0.283323143202, 30.547796506222, 80.201172386882,
     81.288697602956, 8.754322857634, 7.459476664699},
    {&NH2, "6-31G*", -1, 19, 19.0, 51.886135252821, 163.292332810809, 0.027528167612, 38.378369629966, 91.202459691626,
     101.412680693729, 10.456343056387, 8.699915166778},
    {&CH2, "6-31G*", -1, 19, 19.0, 42.068425778346, 128.627925605231, 0.037009817058, 28.336177346371, 68.092920071408,
     71.854136574002, 8.964568848084, 6.104080302436},
};

TEST_F(IntFix, OneElectronMatricesAndCoulombExchangeAgreeWithPsi4) {
  for (const Ref& r : Refs) {
    SCOPED_TRACE(std::string(r.mol->name) + " " + r.basis + " ovr=" + std::to_string(r.ovr));
    int purd, purf;
    int n = basis(*r.mol, r.basis, r.ovr, purd, purf);
    ASSERT_EQ(n, r.n);
    OneE m = onee(purd, purf, n, *r.mol);
    MatrixXd S = unpack(m.S, n), T = unpack(m.T, n), V = unpack(m.V, n);
    EXPECT_NEAR(S.trace(), r.trs, 1e-12);
    EXPECT_NEAR(T.trace(), r.trt, 1e-8);
    EXPECT_NEAR(V.trace(), r.trv, 1e-8);
    EXPECT_NEAR(Eigen::SelfAdjointEigenSolver<MatrixXd>(S).eigenvalues()(0), r.mineig, 1e-10);
    MatrixXd Da = coreden(S, T - V, r.mol->nae), Db = coreden(S, T - V, r.mol->nbe);
    EXPECT_NEAR((Da.cwiseProduct(T)).sum(), r.tdat, 1e-8);
    EXPECT_NEAR((Da.cwiseProduct(V)).sum(), r.tdav, 1e-8);

    std::vector<double> P(3 * n * (n + 1) / 2);
    pack(Da + Db, P.data());
    pack(Da, P.data() + n * (n + 1) / 2);
    pack(Db, P.data() + n * (n + 1));
    std::vector<double> J(P.size()), K(P.size());
    fockjk(purd, purf, 3, P.data(), 0.0, J.data(), K.data());
    const long ntt = n * (n + 1) / 2;
    MatrixXd Jt = unpack(J, n), Ka = unpack(std::vector<double>(K.begin() + ntt, K.begin() + 2 * ntt), n),
             Kb = unpack(std::vector<double>(K.begin() + 2 * ntt, K.end()), n);
    EXPECT_NEAR((Da + Db).cwiseProduct(Jt).sum(), r.ej, 1e-9);
    EXPECT_NEAR(Da.cwiseProduct(Ka).sum(), r.eka, 1e-9);
    EXPECT_NEAR(Db.cwiseProduct(Kb).sum(), r.ekb, 1e-9);
  }
}

// Four atoms in no symmetric arrangement.  Water lies in the plane x = 0,
// where every term of the recurrences carrying an x distance vanishes; here
// every Cartesian direction counts.
void skew4() {
  atoms({{8, {0.11, -0.23, 0.05}}, {7, {2.31, 0.42, -0.37}}, {1, {-0.61, 1.37, 0.83}}, {1, {2.85, -1.12, 1.29}}});
}

// Appends to /B/ a shell on atom IAt of the exponents A with the
// coefficients C (of the normalised primitives), numbered for the given
// pure choice: shells added one after another over the same exponents make
// a general contraction.
void addgen(int IAt, int L, std::initializer_list<double> A, std::initializer_list<double> C, int IPurD, int IPurF) {
  const int p0 = [] {
    int p = 1;
    for (int k = 1; k <= B.NShell; ++k) p += B.ShellN(k);
    return p;
  }();
  auto c = C.begin();
  for (const double a : A) {
    addshl(IAt, L, a, IPurD, IPurF);
    B.CN(p0 + static_cast<int>(c - C.begin())) *= *c;
    ++c;
  }
  // The shells just added, one primitive each, made one of them all.
  const int s0 = B.NShell - static_cast<int>(A.size()) + 1;
  B.NShell = s0;
  B.ShellN(s0) = static_cast<int>(A.size());
}

// Water with general contractions added: two s, two p and two d shells
// over shared exponents on oxygen and two s and two f shells on a hydrogen
// (the suite's kernel takes each set as one group).
void gencon(int IPurD, int IPurF) {
  const double s1[] = {0.3, 0.5, 0.4}, s2[] = {-0.2, 0.1, 0.9};
  addgen(1, 0, {5.0, 1.2, 0.3}, {s1[0], s1[1], s1[2]}, IPurD, IPurF);
  addgen(1, 0, {5.0, 1.2, 0.3}, {s2[0], s2[1], s2[2]}, IPurD, IPurF);
  addgen(1, 1, {4.0, 0.9, 0.25}, {0.4, 0.6, 0.2}, IPurD, IPurF);
  addgen(1, 1, {4.0, 0.9, 0.25}, {-0.3, 0.2, 0.8}, IPurD, IPurF);
  addgen(1, 2, {1.5, 0.4}, {0.6, 0.5}, IPurD, IPurF);
  addgen(1, 2, {1.5, 0.4}, {-0.4, 1.0}, IPurD, IPurF);
  addgen(2, 0, {2.0, 0.5}, {0.7, 0.4}, IPurD, IPurF);
  addgen(2, 0, {2.0, 0.5}, {-0.5, 1.1}, IPurD, IPurF);
  addgen(2, 3, {1.3, 0.6}, {0.5, 0.7}, IPurD, IPurF);
  addgen(2, 3, {1.3, 0.6}, {-0.6, 0.9}, IPurD, IPurF);
}

// The basis of one case of the two-electron tests: water, the four atoms
// of skew4 (Skew 1) or water with general contractions added (Skew 2, gencon)
// in the basis set Basis (pure choice Ovr), with an f shell on the first
// atom added when AddF (before the general contractions, so that the
// kernel meets pairs of p and f as well as of f and p); its function count.
struct EriCase {
  const char* basis;
  int ovr;
  bool addf;
  int skew;
  std::string name() const {
    return std::string(basis) + " ovr=" + std::to_string(ovr) + (addf ? " +f" : "") +
           (skew == 1 ? " four atoms" : skew == 2 ? " water, general contractions" : " water");
  }
  int make(int& PurD, int& PurF) const {
    int n = intfix::basis(H2O, basis, ovr, PurD, PurF);
    if (skew == 1) {
      skew4();
      basisset(basis, ovr, ovr, PurD, PurF, n);
    }
    if (addf) {
      addshl(1, 3, 1.1, PurD, PurF);  // an f shell on oxygen
      n = nbasb(PurD, PurF);
    }
    if (skew == 2) {
      gencon(PurD, PurF);
      n = nbasb(PurD, PurF);
    }
    return n;
  }
};

// J and K from the layer against a four-index sum over interi, for random
// symmetric densities, on bases with s, p, d and f shells, pure and
// Cartesian, on water, on the four atoms of skew4 (s, shared-exponent sp
// and d shells of 6-31G*; separate s, p and d shells of cc-pVDZ) and on
// water with general contractions.
TEST_F(IntFix, CoulombAndExchangeEqualTheFourIndexSum) {
  const EriCase cases[] = {{"6-31G*", -1, false, 0}, {"6-31G*", 0, false, 0}, {"cc-pVDZ", -1, true, 0},
                           {"cc-pVDZ", 1, true, 0},  {"6-31G*", -1, false, 1}, {"cc-pVDZ", 0, false, 1},
                           {"6-31G*", 0, false, 2},  {"cc-pVDZ", 1, true, 2}};
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name());
    int purd, purf;
    const int n = c.make(purd, purf);
    const int nd = 2;
    const long ntt = n * (n + 1) / 2;
    std::vector<double> P(nd * ntt);
    for (double& x : P) x = u(rng);
    std::vector<double> eri(static_cast<size_t>(n) * n * n * n);
    interi(purd, purf, eri.data());
    std::vector<double> J(nd * ntt), K(nd * ntt), J1(nd * ntt), K1(nd * ntt);
    fockjk(purd, purf, nd, P.data(), 0.0, J.data(), K.data());
    if (c.skew == 2) {
      // Each set of added shells is one group of the suite's kernel.
      const EriSet& es = eriset(cvbas(purd, purf));
      int gen = 0;
      for (const OSGrp& g : es.Grp) gen += g.Own && g.NSub == 2 && g.Shl.L[0] == g.Shl.L[1] ? 1 : 0;
      EXPECT_GE(gen, 5);  // and the two s contractions of oxygen in cc-pVDZ
    }
    fockjk(purd, purf, nd, P.data(), 0.0, J1.data(), nullptr);  // J alone
    fockjk(purd, purf, nd, P.data(), 0.0, nullptr, K1.data());  // K alone
    double ej = 0, ek = 0, ej1 = 0, ek1 = 0, big = 0;
    for (int d = 0; d < nd; ++d) {
      const JKRef r = jkref(eri, unpack(std::vector<double>(P.begin() + d * ntt, P.begin() + (d + 1) * ntt), n));
      for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
          const double sj = r.J(i, j), sk = r.K(i, j);
          long ij = d * ntt + i * (i + 1) / 2 + j;
          ej = std::max(ej, std::abs(J[ij] - sj));
          ek = std::max(ek, std::abs(K[ij] - sk));
          ej1 = std::max(ej1, std::abs(J1[ij] - sj));
          ek1 = std::max(ek1, std::abs(K1[ij] - sk));
          big = std::max({big, std::abs(sj), std::abs(sk)});
        }
    }
    EXPECT_GT(big, 1.0);
    const double tol = 1e-12 * std::max(1.0, big / 10.0);
    EXPECT_LT(ej, tol);
    EXPECT_LT(ek, tol);
    EXPECT_LT(ej1, tol);
    EXPECT_LT(ek1, tol);
    // The integrals keep the permutational symmetry (ij|kl) = (ji|kl) = (kl|ij).
    double asym = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
          for (int l = 0; l < n; ++l) {
            double v = eri[((static_cast<size_t>(i) * n + j) * n + k) * n + l];
            asym = std::max(asym, std::abs(v - eri[((static_cast<size_t>(j) * n + i) * n + k) * n + l]));
            asym = std::max(asym, std::abs(v - eri[((static_cast<size_t>(k) * n + l) * n + i) * n + j]));
          }
    EXPECT_LT(asym, 1e-13);
  }
}

// The batch build of square densities against the four-index sum over
// interi: two random densities that are not symmetric and, between them, a
// symmetric one, which must also come out as fockjk builds it alone.  The
// four atoms of skew4 with 6-31G* (s, shared-exponent sp and d shells: the
// suite's kernel) and an f shell (libint2), pure and Cartesian; J and K
// together, J alone and K alone.
TEST_F(IntFix, BatchOfSquareDensitiesEqualsTheFourIndexSum) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int ovr : {1, 0}) {
    SCOPED_TRACE(ovr ? "Cartesian" : "pure");
    skew4();
    int purd, purf, n;
    basisset("6-31G*", ovr, ovr, purd, purf, n);
    addshl(2, 3, 0.9, purd, purf);  // an f shell on nitrogen
    n = nbasb(purd, purf);
    const int nd = 3;
    const long nsq = static_cast<long>(n) * n;
    std::vector<MatrixXd> P(nd);
    for (MatrixXd& p : P) p = MatrixXd::NullaryExpr(n, n, [&] { return u(rng); });
    P[1] = (0.5 * (P[1] + P[1].transpose())).eval();
    std::vector<double> sq(nd * nsq);  // column by column, as Eigen stores them
    for (int d = 0; d < nd; ++d) std::copy(P[d].data(), P[d].data() + nsq, sq.begin() + d * nsq);
    std::vector<double> eri(static_cast<size_t>(nsq) * nsq);
    interi(purd, purf, eri.data());
    std::vector<JKRef> ref;
    double big = 0;
    for (const MatrixXd& p : P) {
      ref.push_back(jkref(eri, p));
      big = std::max({big, ref.back().J.cwiseAbs().maxCoeff(), ref.back().K.cwiseAbs().maxCoeff()});
    }
    EXPECT_GT((ref[0].K - ref[0].K.transpose()).cwiseAbs().maxCoeff(), 0.1 * big);  // the case is not a symmetric one
    const double tol = 1e-12 * big;

    const struct { bool j, k; } modes[] = {{true, true}, {true, false}, {false, true}};
    std::vector<double> J(nd * nsq), K(nd * nsq);
    for (const auto& m : modes) {
      SCOPED_TRACE(std::string(m.j ? "J" : "") + (m.k ? "K" : ""));
      std::fill(J.begin(), J.end(), 1.0e9);  // what is not written fails
      std::fill(K.begin(), K.end(), 1.0e9);
      fockjs(purd, purf, nd, sq.data(), 0.0, m.j ? J.data() : nullptr, m.k ? K.data() : nullptr);
      for (int d = 0; d < nd; ++d) {
        SCOPED_TRACE("density " + std::to_string(d));
        if (m.j) {
          EXPECT_LT((Eigen::Map<MatrixXd>(J.data() + d * nsq, n, n) - ref[d].J).cwiseAbs().maxCoeff(), tol);
        }
        if (m.k) {
          EXPECT_LT((Eigen::Map<MatrixXd>(K.data() + d * nsq, n, n) - ref[d].K).cwiseAbs().maxCoeff(), tol);
        }
      }
    }

    // The symmetric density against fockjk on its packed triangle.
    std::vector<double> pp(n * (n + 1) / 2), jp(pp.size()), kp(pp.size());
    pack(P[1], pp.data());
    fockjk(purd, purf, 1, pp.data(), 0.0, jp.data(), kp.data());
    fockjs(purd, purf, nd, sq.data(), 0.0, J.data(), K.data());
    const MatrixXd Js = Eigen::Map<MatrixXd>(J.data() + nsq, n, n), Ks = Eigen::Map<MatrixXd>(K.data() + nsq, n, n);
    EXPECT_LT((unpack(jp, n) - Js).cwiseAbs().maxCoeff(), tol);
    EXPECT_LT((unpack(kp, n) - Ks).cwiseAbs().maxCoeff(), tol);
  }
}

// The bound by which intv leaves out distant shell pairs holds for every
// function of the pair and wherever the charge is: shells s to f, pure and
// Cartesian, at distances from 0 to where the bound reaches 1.0D-20.
TEST_F(IntFix, AttractionBoundHoldsForEveryPairAndCharge) {
  for (int cart : {0, 1}) {
    SCOPED_TRACE(cart ? "Cartesian" : "pure");
    atoms({{6, {0.1, -0.2, 0.3}}, {7, {1.2, 0.4, -0.5}}, {8, {-2.9, 3.1, 1.7}}, {1, {8.5, -6.0, 4.0}}});
    B.NShell = 0;
    const double expo[] = {0.35, 1.7, 0.6, 0.9};
    for (int a = 1; a <= 4; ++a)
      for (int l = 0; l <= 3; ++l) addshl(a, l, expo[l] * (1.0 + 0.1 * a), cart, cart);
    const int n = B.AOS(B.NShell) + shlfun(B.ShellT(B.NShell), cart, cart) - 1;
    std::vector<double> V(static_cast<size_t>(n) * (n + 1) / 2);
    int checked = 0;
    for (int s1 = 0; s1 < B.NShell; ++s1)
      for (int s2 = 0; s2 <= s1; ++s2) {
        const double bound = vbound(cart, cart, s1, s2);
        const double x1[3] = {B.ShellX(s1 + 1), B.ShellY(s1 + 1), B.ShellZ(s1 + 1)};
        const double x2[3] = {B.ShellX(s2 + 1), B.ShellY(s2 + 1), B.ShellZ(s2 + 1)};
        const double at[4][3] = {{x1[0], x1[1], x1[2]},
                                 {x2[0], x2[1], x2[2]},
                                 {0.5 * (x1[0] + x2[0]), 0.5 * (x1[1] + x2[1]), 0.5 * (x1[2] + x2[2])},
                                 {0.3 * x1[0] + 0.7 * x2[0] + 0.4, 0.3 * x1[1] + 0.7 * x2[1] - 0.3, x1[2] + 0.2}};
        for (const auto& q : at) {
          const double one = 1.0;
          intv(cart, cart, 1, &one, q, V.data());
          double big = 0.0;
          const int o1 = B.AOS(s1 + 1) - 1, o2 = B.AOS(s2 + 1) - 1;
          for (int i = o1; i < o1 + shlfun(B.ShellT(s1 + 1), cart, cart); ++i)
            for (int j = o2; j < o2 + shlfun(B.ShellT(s2 + 1), cart, cart); ++j)
              big = std::max(
                  big, std::abs(V[static_cast<size_t>(std::max(i, j)) * (std::max(i, j) + 1) / 2 + std::min(i, j)]));
          EXPECT_LE(big, bound * (1.0 + 1e-12)) << "shells " << s1 << " " << s2;  // exact for s at the centre
          if (big > 0.0) ++checked;
        }
      }
    EXPECT_GT(checked, 200);  // most pairs are within reach of the charge
  }
}

// The caller's cutoff drops only what the bound allows: two waters far
// apart, a loose cutoff, the same matrices within a few cutoffs.
TEST_F(IntFix, ScreeningStaysWithinTheCutoff) {
  atoms({{8, {0, 0, -0.124038860}},
         {1, {0, 1.431430901, 0.984293362}},
         {1, {0, -1.431430901, 0.984293362}},
         {8, {0, 0, 24.0}},
         {1, {0, 1.431430901, 25.1}},
         {1, {0, -1.431430901, 25.1}}});
  int purd, purf, n;
  basisset("6-31G*", -1, -1, purd, purf, n);
  const long ntt = n * (n + 1) / 2;
  std::vector<double> S(ntt), T(ntt), V(ntt);
  intst(purd, purf, S.data(), T.data());
  MatrixXd s = unpack(S, n);
  // A density with the size of a real one: the inverse overlap.
  std::vector<double> P(ntt);
  pack(s.inverse(), P.data());
  std::vector<double> J0(ntt), K0(ntt), J1(ntt), K1(ntt);
  fockjk(purd, purf, 1, P.data(), 0.0, J0.data(), K0.data());
  fockjk(purd, purf, 1, P.data(), 1e-8, J1.data(), K1.data());
  double dj = 0, dk = 0;
  for (long i = 0; i < ntt; ++i) {
    dj = std::max(dj, std::abs(J0[i] - J1[i]));
    dk = std::max(dk, std::abs(K0[i] - K1[i]));
  }
  EXPECT_LT(dj, 1e-6);
  EXPECT_LT(dk, 1e-6);
}

// The unique integrals of the integral file's writer (eriuni) against the
// four-index array of interi (libint2 throughout): water and the four atoms
// of skew4 with 6-31G* (shared-exponent sp and d shells: the suite's own
// kernel, a group's block split into its shells) and cc-pVDZ with an f shell
// (libint2's quartets beside the kernel's), and water with general
// contractions, pure and Cartesian.  Every
// integral comes once, in canonical order, with its value; none above the
// cutoff is missing.
TEST_F(IntFix, UniqueIntegralsOfTheWriterEqualTheFourIndexArray) {
  const EriCase cases[] = {{"6-31G*", -1, false, 0}, {"6-31G*", 0, false, 1}, {"6-31G*", -1, false, 1},
                           {"cc-pVDZ", -1, true, 0}, {"cc-pVDZ", 1, true, 1},   {"6-31G*", 0, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name());
    int purd, purf;
    const int n = c.make(purd, purf);
    std::vector<double> eri(static_cast<size_t>(n) * n * n * n);
    interi(purd, purf, eri.data());
    auto at = [&](long i, long j, long k, long l) { return eri[((i * n + j) * n + k) * n + l]; };
    auto pr = [](long i, long j) { return i * (i - 1) / 2 + j; };
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<char> seen(static_cast<size_t>(ntt * (ntt + 1) / 2), 0);
    const double cut = 1.0e-12;
    long bad = 0, twice = 0, order = 0;
    double err = 0.0;
    eriuni(purd, purf, cut, [&](int i, int j, int k, int l, double v) {
      if (i < j || k < l || pr(i, j) < pr(k, l) || l < 1 || i > n) {
        ++order;
        return;
      }
      const long ij = pr(i, j), kl = pr(k, l);
      char& s = seen[ij * (ij - 1) / 2 + kl - 1];
      if (s != 0) ++twice;
      s = 1;
      const double d = std::abs(v - at(i - 1, j - 1, k - 1, l - 1));
      err = std::max(err, d);
      if (d > 1e-12) ++bad;
    });
    EXPECT_EQ(order, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(bad, 0) << "largest difference " << err;
    long missing = 0, found = 0;
    for (long i = 1; i <= n; ++i)
      for (long j = 1; j <= i; ++j)
        for (long k = 1; k <= i; ++k)
          for (long l = 1; l <= k; ++l) {
            const long ij = pr(i, j), kl = pr(k, l);
            if (kl > ij) continue;
            const bool in = seen[ij * (ij - 1) / 2 + kl - 1] != 0;
            found += in ? 1 : 0;
            if (!in && std::abs(at(i - 1, j - 1, k - 1, l - 1)) > 10 * cut) ++missing;
          }
    EXPECT_EQ(missing, 0);
    EXPECT_GT(found, ntt);
  }
}

}  // namespace
}  // namespace mrv
