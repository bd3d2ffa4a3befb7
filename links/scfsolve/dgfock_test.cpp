#include "dgfock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "links/guess/coregs.h"
#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/gstest.h"
#include "testing/testrwf.h"
#include "util/linalg/linalg.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

// Records of the tests, as the SCF uses them (RV the orthogonalising
// vectors, N x N).
constexpr int RE = IRwEig, RCA = IRwCA, RCB = IRwCB, RP = IRwPA, RF = IRwFA, RV = IRwX;

// H2O/STO-3G overlap and core Hamiltonian, frozen from Psi4 (the guess
// tests' fixture, where the provenance is written down).
MatFix water() { return loadfix(MORVANE_SOURCE_DIR "/links/guess/testdata/h2o_sto3g.txt"); }

void put(int rec, const Vec& v, wlen pos = 0) { fileio(1, -rec, wlen(v.size()), const_cast<real8*>(v.data()), pos); }
Vec get(int rec, std::size_t n, wlen pos = 0) {
  Vec v(n);
  fileio(2, -rec, wlen(n), v.data(), pos);
  return v;
}

// One call of DgFock with the settings of a test.
struct Call {
  Call(int n_, int m_, int nocc_) : n(n_), m(m_), nocc(nocc_) {}
  int n, m, nocc;
  bool lfull = false, rcomp = false, rotate = true;
  int vshift = 0, idiag = 1;
  int nsym = 1;
  std::vector<int4> norb, nocbk, blk3;
  bool lblk3 = false;
  int rcf = RCA;   // final coefficient record
  wlen posc = 0;  // position of this spin's coefficients
  int iprint = 0;
  int iocc = 0;
  real8 temp = 0.0;
  real8 efermi = 0.0;
  Vec occ, e;

  void run() {
    if (norb.empty()) norb = {m};
    if (nocbk.empty()) nocbk = {nocc};
    const std::size_t nsq = std::size_t(n) * n;
    Vec v1(nsq), v2(nsq + n), coef(nsq), scr(2 * n);
    e.assign(n, 0.0);
    occ.assign(m, 0.0);
    const real8 hist[3] = {0, 0, 0};
    DgFock(6, iprint, 0, lfull, rcomp, vshift, idiag, 0, 0, rotate, nsym, n, m, nocc, RV, RF, rcf, RCA, posc, RE, 0, RP,
           0, norb.data(), nocbk.data(), lblk3, blk3.data(), 1e-8, "Alpha", 1, iocc, true, temp, temp, efermi,
           occ.data(), hist, v1.data(), v2.data(), coef.data(), e.data(), 1, scr.data());
  }
};

class DgFockTest : public ::testing::Test {
 protected:
  TestRwf rwf;
};

// Column-by-column comparison of two orbital sets up to the sign of each.
real8 orbdiff(const Vec& a, const Vec& b, int n, int m) {
  real8 d = 0.0;
  for (int k = 0; k < m; ++k) {
    const real8 sgn = sprod(n, a.data() + k * n, b.data() + k * n) < 0 ? -1.0 : 1.0;
    for (int i = 0; i < n; ++i) d = std::max(d, std::fabs(a[k * n + i] - sgn * b[k * n + i]));
  }
  return d;
}

TEST_F(DgFockTest, OneCallOnTheCoreHamiltonianGivesTheGuessOrbitals) {
  const MatFix w = water();
  const int n = w.n, nocc = 5;
  Vec x(n * n);
  ASSERT_EQ(formv(n, n, 1e-4, w.s.data(), x.data()), n);
  Vec cg(n * n), eg(n), pa(ntt(n)), pb(ntt(n)), work(n * n + ntt(n));
  CoreGs(n, n, nocc, nocc, w.h.data(), x.data(), cg.data(), eg.data(), pa.data(), pb.data(), work.data());

  // Current orbitals: the orthogonalising vectors, which know nothing of H.
  put(RF, w.h);
  for (bool rcomp : {false, true}) {
    SCOPED_TRACE(rcomp);
    put(RCA, x);
    Call c{n, n, nocc};
    c.rcomp = rcomp;
    c.run();
    const Vec coef = get(RCA, n * n), e = get(RE, n), p = get(RP, ntt(n));
    EXPECT_LT(orbdiff(coef, cg, n, n), 1e-10);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(e[k], eg[k], 1e-10);
    const auto [r1, r2] = residuals(w.h, w.s, coef, e, n, n);
    EXPECT_LT(r1, 1e-10);
    EXPECT_LT(r2, 1e-10);
    for (std::size_t q = 0; q < p.size(); ++q) EXPECT_NEAR(p[q], pa[q], 1e-10);
  }
}

TEST_F(DgFockTest, LevelShiftAddsExactlyTheShiftToTheVirtualDiagonal) {
  const MatFix w = water();
  const int n = w.n;
  Vec x(n * n);
  formv(n, n, 0.0, w.s.data(), x.data());
  put(RF, w.h);
  put(RCA, x);
  Vec f0(ntt(n)), wk(ntt(n)), cf(n * n);
  const int4 one[1] = {n}, five[1] = {5};
  MOFock(n, n, 1, five, one, 0, RF, RCA, 0, f0.data(), wk.data(), cf.data(), nullptr);
  EXPECT_EQ(cf, x);

  struct Case {
    int vshift;
    std::vector<int4> norb, nocc;
    std::vector<int> shifted;  // 1-based orbital positions that get the shift
  };
  const Case cases[] = {
      {0, {7}, {5}, {}},
      {250, {7}, {5}, {6, 7}},
      {250, {7}, {0}, {1, 2, 3, 4, 5, 6, 7}},
      {250, {7}, {7}, {}},
      // A block whose orbitals are all occupied gets nothing; the next block's
      // shift starts after its orbitals.
      {250, {3, 4}, {3, 2}, {6, 7}},
      {250, {4, 3}, {2, 3}, {3, 4}},
      {-125, {2, 0, 5}, {1, 0, 1}, {2, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vshift);
    SCOPED_TRACE(c.norb.size());
    Vec f(ntt(n));
    MOFock(n, n, int(c.norb.size()), c.nocc.data(), c.norb.data(), c.vshift, RF, RCA, 0, f.data(), wk.data(), cf.data(),
           nullptr);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) {
        const std::size_t q = i * (i - 1) / 2 + j - 1;
        const bool sh = i == j && std::find(c.shifted.begin(), c.shifted.end(), i) != c.shifted.end();
        EXPECT_EQ(f[q], sh ? f0[q] + c.vshift / 1000.0 : f0[q]) << i << "," << j;
      }
  }

  // Through DgFock on orbitals that already diagonalise F: the virtual
  // energies come out shifted, the occupied ones and the orbitals unchanged.
  Vec cg(n * n), eg(n), pa(ntt(n)), pb(ntt(n)), work(n * n + ntt(n));
  CoreGs(n, n, 5, 5, w.h.data(), x.data(), cg.data(), eg.data(), pa.data(), pb.data(), work.data());
  put(RCA, cg);
  Call c{n, n, 5};
  c.vshift = 250;
  c.run();
  const Vec e = get(RE, n);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(e[k], eg[k] + (k >= 5 ? 0.25 : 0.0), 1e-12);
  EXPECT_LT(orbdiff(get(RCA, n * n), cg, n, n), 1e-10);
}

TEST_F(DgFockTest, FullMatrixRouteDiagonalisesTheFockMatrixItself) {
  // Orthonormal basis: F's own eigenvectors.  The shift and the blocks do
  // not count on this route, but the orbitals are still put in order.
  const int n = 4;
  const Vec f = {-2.0, 0.1, 1.0, 0.0, 0.2, -1.0, 0.3, 0.0, 0.1, 0.5};
  put(RF, f);
  Vec v(n * n), ev(n);
  diagd(f.data(), v.data(), ev.data(), n, nullptr, nullptr, n, 0);
  Call c{n, n, 2};
  c.lfull = true;
  c.nsym = 2;
  c.norb = {2, 2};
  c.nocbk = {1, 1};
  c.run();
  EXPECT_EQ(c.nsym, 2);
  const Vec e = get(RE, n);
  // unpers: occupied of both blocks (positions 1 and 3) first.
  EXPECT_NEAR(e[0], ev[0], 1e-14);
  EXPECT_NEAR(e[1], ev[2], 1e-14);
  EXPECT_NEAR(e[2], ev[1], 1e-14);
  EXPECT_NEAR(e[3], ev[3], 1e-14);
}

TEST_F(DgFockTest, OccupiedSpaceRouteFillsTheOccupiedOrbitalsOnly) {
  const MatFix w = water();
  const int n = w.n, nocc = 5;
  Vec x(n * n);
  formv(n, n, 0.0, w.s.data(), x.data());
  Vec cg(n * n), eg(n), pa(ntt(n)), pb(ntt(n)), work(n * n + ntt(n));
  CoreGs(n, n, nocc, nocc, w.h.data(), x.data(), cg.data(), eg.data(), pa.data(), pb.data(), work.data());
  put(RF, w.h);
  put(RV, x);
  put(RCA, x);
  Call c{n, n, nocc};
  c.idiag = 2;
  c.run();
  const Vec coef = get(RCA, n * n), e = get(RE, n);
  EXPECT_LT(orbdiff(Vec(coef.begin(), coef.begin() + nocc * n), cg, n, nocc), 1e-10);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(e[k], k < nocc ? eg[k] : 1000.0, 1e-10);
  for (int q = nocc * n; q < n * n; ++q) EXPECT_EQ(coef[q], 0.0);
  const Vec p = get(RP, ntt(n));
  for (std::size_t q = 0; q < p.size(); ++q) EXPECT_NEAR(p[q], pa[q], 1e-10);

  Call bad{n, n, nocc};
  bad.idiag = 2;
  bad.vshift = 100;
  testing::internal::CaptureStdout();
  EXPECT_THROW(bad.run(), ErrorEnd);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("VShift with KyDiag."), std::string::npos);
  bad.vshift = 0;
  bad.rcomp = true;
  testing::internal::CaptureStdout();
  EXPECT_THROW(bad.run(), ErrorEnd);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("RComp with KyDiag."), std::string::npos);
}

TEST_F(DgFockTest, WithoutRotationTheOrbitalsStayAndTheDensityIsFormedFromThem) {
  const MatFix w = water();
  const int n = w.n;
  Vec x(n * n);
  formv(n, n, 0.0, w.s.data(), x.data());
  put(RF, w.h);
  put(RCA, x);
  Call c{n, n, 3};
  c.rotate = false;
  c.run();
  EXPECT_EQ(get(RCA, n * n), x);
  Vec fmo(ntt(n));
  vfvmul(0, 0, 0, 0, n, n, n, w.h.data(), x.data(), nullptr, fmo.data(), nullptr);
  const Vec e = get(RE, n);
  for (int k = 1; k <= n; ++k) EXPECT_NEAR(e[k - 1], fmo[k * (k + 1) / 2 - 1], 1e-12);
  Vec p(ntt(n));
  formpsa(6, true, 0, n, n, 3, 0.0, nullptr, 0.0, nullptr, nullptr, x.data(), p.data(), nullptr);
  const Vec pr = get(RP, ntt(n));
  for (std::size_t q = 0; q < p.size(); ++q) EXPECT_NEAR(pr[q], p[q], 1e-14);
}

TEST_F(DgFockTest, BetaOrbitalsAtTheirPositionAndTheFinalRecord) {
  const MatFix w = water();
  const int n = w.n;
  Vec x(n * n);
  formv(n, n, 0.0, w.s.data(), x.data());
  put(RF, w.h);
  const Vec alpha(n * n, 3.0);
  put(RCA, alpha);
  put(RCA, x, wlen(n) * n);  // beta orbitals after the alpha ones
  Call c{n, n, 4};
  c.rcf = RCB;
  c.posc = wlen(n) * n;
  c.run();
  const Vec beta = get(RCA, n * n, wlen(n) * n), fin = get(RCB, n * n);
  EXPECT_EQ(get(RCA, n * n), alpha);
  EXPECT_EQ(beta, fin);
  EXPECT_LT(residuals(w.h, w.s, fin, get(RE, n), n, n).eig, 1e-10);
}

TEST_F(DgFockTest, AFockMatrixThatBreaksTheBlocksTurnsSymmetryOff) {
  const MatFix w = water();
  const int n = w.n;
  Vec x(n * n);
  formv(n, n, 0.0, w.s.data(), x.data());
  put(RF, w.h);
  put(RCA, x);
  Call c{n, n, 5};
  c.nsym = 2;
  c.norb = {4, 3};
  c.nocbk = {3, 2};
  c.lblk3 = true;
  c.blk3 = {2, 5};
  testing::internal::CaptureStdout();
  c.run();
  // A whole line of the output (the first one now that the stamps are
  // printed from print level 1 only).
  EXPECT_NE(("\n" + testing::internal::GetCapturedStdout())
                .find("\n Fock matrix is not symmetric: symmetry in diagonalization turned off.\n"),
            std::string::npos);
  EXPECT_EQ(c.nsym, 1);
  EXPECT_EQ(c.norb[0], n);
  EXPECT_EQ(c.nocbk[0], 5);
  EXPECT_EQ(c.blk3[0], 7);
  // And then the whole matrix is diagonalised.
  EXPECT_LT(residuals(w.h, w.s, get(RCA, n * n), get(RE, n), n, n).eig, 1e-10);
}

TEST_F(DgFockTest, BothSymmetryRoutesAgreeWithFewerOrbitalsThanFunctions) {
  // Random overlap with a nearly dependent pair: M = N - 1 orbitals.
  const int n = 6;
  std::mt19937_64 g(3);
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  Vec s = depovl(n, g), h(ntt(n));
  for (int i = 0, q = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j, ++q) h[q] = u(g) + (i == j ? -i : 0.0);
  Vec x(n * n);
  const int m = formv(n, n, 1e-6, s.data(), x.data());
  ASSERT_EQ(m, n - 1);
  x.resize(n * m);
  put(RF, h);
  Vec got[2];
  for (bool rcomp : {false, true}) {
    put(RCA, x);
    Call c{n, m, 2};
    c.rcomp = rcomp;
    c.run();
    got[rcomp] = get(RCA, n * m);
    EXPECT_LT(residuals(h, s, got[rcomp], get(RE, m), n, m).orth, 1e-9);
  }
  EXPECT_LT(orbdiff(got[0], got[1], n, m), 1e-10);
}

TEST_F(DgFockTest, PseudoDiagonalisationKeepsOrthonormalityAndReducesTheCoupling) {
  // Near convergence: the orbitals of H, and F = H slightly perturbed.
  const MatFix w = water();
  const int n = w.n, nocc = 5;
  Vec x(n * n);
  formv(n, n, 0.0, w.s.data(), x.data());
  Vec cg(n * n), eg(n), pa(ntt(n)), pb(ntt(n)), work(n * n + ntt(n));
  CoreGs(n, n, nocc, nocc, w.h.data(), x.data(), cg.data(), eg.data(), pa.data(), pb.data(), work.data());
  std::mt19937_64 g(5);
  std::uniform_real_distribution<real8> u(-0.01, 0.01);
  Vec f = w.h;
  for (auto& v : f) v += u(g);
  put(RF, f);
  put(RCA, cg);
  auto coupling = [&](const Vec& c) {
    Vec fm(ntt(n));
    vfvmul(0, 0, 0, 0, n, n, n, f.data(), c.data(), nullptr, fm.data(), nullptr);
    real8 mx = 0.0;
    for (int a = nocc; a < n; ++a)
      for (int i = 0; i < nocc; ++i) mx = std::max(mx, std::fabs(fm[ntt(a) + i]));
    return mx;
  };
  Call c{n, n, nocc};
  c.idiag = 3;
  c.run();
  const Vec coef = get(RCA, n * n);
  EXPECT_LT(residuals(f, w.s, coef, get(RE, n), n, n).orth, 1e-12);
  EXPECT_GT(coupling(cg), 1e-3);
  EXPECT_LT(coupling(coef), 0.1 * coupling(cg));
}

TEST_F(DgFockTest, MatricesArePrintedFromPrintLevelThree) {
  const int n = 2;
  put(RF, Vec{-1.0, 0.1, 0.5});
  put(RCA, Vec{1.0, 0.0, 0.0, 1.0});
  Call c{n, n, 1};
  c.iprint = 2;
  testing::internal::CaptureStdout();
  c.run();
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("MO coefficients"), std::string::npos);
  put(RCA, Vec{1.0, 0.0, 0.0, 1.0});
  c.iprint = 3;
  testing::internal::CaptureStdout();
  c.run();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Alpha MO coefficients at cycle   1.\n"), std::string::npos);
  EXPECT_NE(out.find(" Alpha density matrix  at cycle   1.\n"), std::string::npos);
}

TEST_F(DgFockTest, FermiSmearingSharesTheElectronsOfNearlyDegenerateLevels) {
  // Orthonormal basis, two levels 1 mhartree apart at the Fermi level.
  const int n = 3;
  put(RF, Vec{-1.0, 0.0, -0.2, 0.0, 0.0, -0.199});
  put(RCA, Vec{1, 0, 0, 0, 1, 0, 0, 0, 1});
  Call c{n, n, 2};
  c.iocc = 1;
  c.temp = 3000.0;
  c.run();
  EXPECT_NEAR(c.occ[0] + c.occ[1] + c.occ[2], 2.0, 1e-12);
  EXPECT_GT(c.occ[2], 0.4);
  const Vec p = get(RP, ntt(n));
  EXPECT_NEAR(p[0] + p[2] + p[5], 2.0, 1e-12);
  EXPECT_NEAR(p[5], c.occ[2], 1e-12);
}

// Aufbau across the blocks: the highest occupied orbital changes places
// with the lowest virtual one of another block while it lies above it by
// more than the tolerance; orbitals that tie keep their occupation.
TEST(AufBlk, TheLowestOrbitalsOfAllBlocksAreOccupied) {
  const struct {
    const char* what;
    std::vector<int4> norb, occ;
    Vec e;  // block by block, ascending within each
    std::vector<int4> want;
    bool changed;
  } cases[] = {
      {"already the lowest", {3, 2}, {2, 1}, {-2.0, -1.0, 0.5, -1.5, 0.2}, {2, 1}, false},
      {"one electron pair moves", {3, 2}, {2, 1}, {-2.0, -0.3, 0.5, -1.5, -0.6}, {1, 2}, true},
      {"two pairs move from one block", {4, 3, 1}, {3, 0, 1}, {-3.0, -0.2, -0.1, 0.4, -1.0, -0.9, 0.3, -0.5}, {1, 2, 1},
       true},
      {"a tie within the tolerance keeps the guess's", {2, 2}, {1, 0}, {-0.5, 0.1, -0.5 - 1.0e-9, 0.2}, {1, 0}, false},
      {"a block full and one empty", {2, 2}, {2, 0}, {-1.0, -0.1, -0.8, 0.1}, {1, 1}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int4> occ = c.occ;
    EXPECT_EQ(aufblk(int4(c.norb.size()), c.norb.data(), occ.data(), c.e.data(), AufTol), c.changed);
    EXPECT_EQ(occ, c.want);
  }
}

}  // namespace
}  // namespace mrv
