/*
 * Checks the core-Hamiltonian guess on water in STO-3G and on a random, nearly dependent basis.
 * CoreGs is tested directly for eigenvalues, orthonormality, electron counts and idempotent
 * densities. WrGues is tested through the records it writes, both with vectors formv builds and
 * with a symmetric orthogonalisation stored in 685. Failing inputs must throw ErrorEnd and print a
 * message naming the cause.
 */
#include "coregs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/gstest.h"
#include "testing/testrwf.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

TEST(CoreGs, WaterSto3gOrbitalsSolveTheCoreHamiltonianProblem) {
  const MatFix f = loadfix(MORVANE_TEST_DATA_DIR "/h2o_sto3g.txt");
  const int n = f.n;
  ASSERT_EQ(n, 7);
  // The smallest overlap eigenvalue as Psi4 prints it for this molecule.
  Vec u(n * n), s(n);
  diagd(f.s.data(), u.data(), s.data(), n, nullptr, nullptr, n, 0);
  EXPECT_NEAR(s[0], 0.34273654633, 1e-10);

  Vec x(n * n);
  ASSERT_EQ(formv(n, n, 1e-4, f.s.data(), x.data()), n);
  // w has n·n + ntt(n) words, the same workspace WrGues allocates for M = n.
  Vec c(n * n), e(n), pa(ntt(n)), pb(ntt(n)), w(n * n + ntt(n));
  // Water has ten electrons, five of each spin.
  CoreGs(n, n, 5, 5, f.h.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data());
  for (int k = 0; k < n; ++k) EXPECT_NEAR(e[k], f.e[k], 1e-10) << k;
  const Residuals r = residuals(f.h, f.s, c, e, n, n);
  EXPECT_LT(r.eig, 1e-10);
  EXPECT_LT(r.orth, 1e-10);
  // Five electrons of each spin in the five lowest orbitals.
  EXPECT_NEAR(scftrc(pa.data(), f.s.data(), n, 1), 5.0, 1e-10);
  // Equal spin counts must give identical alpha and beta densities, compared exactly.
  EXPECT_EQ(pa, pb);
  // P S P = P: the density projects onto the occupied space.
  const Vec fp = full(pa, n), fs = full(f.s, n);
  Vec ps(n * n), psp(n * n);
  // P S P is formed as (P S) P on square matrices unpacked from the triangles.
  matmpy(n, n, n, fp.data(), fs.data(), ps.data());
  matmpy(n, n, n, ps.data(), fp.data(), psp.data());
  for (int q = 0; q < n * n; ++q) EXPECT_NEAR(psp[q], fp[q], 1e-10);
}

TEST(CoreGs, OpenShellDensitiesAndAReducedBasis) {
  // A random overlap with one nearly dependent function, and a random H.
  const int n = 8;
  std::mt19937_64 g(7);
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  const Vec s = depovl(n, g);  // function 8 ~ function 7
  Vec h(ntt(n));
  // q walks the packed lower triangle, and diagonal i is shifted by -2i (-6 for i = 3) to spread
  // the orbital energies apart.
  for (int i = 0, q = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j, ++q) h[q] = u(g) + (i == j ? -2.0 * i : 0.0);
  Vec x(n * n);
  const int m = formv(n, n, 1e-6, s.data(), x.data());
  // The one nearly dependent pair costs exactly one vector at the 1e-6 cut, so m = 7.
  ASSERT_EQ(m, n - 1);
  Vec c(n * m), e(m), pa(ntt(n)), pb(ntt(n)), w(m * m + ntt(m));
  CoreGs(n, m, 3, 2, h.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data());
  for (int k = 1; k < m; ++k) EXPECT_LE(e[k - 1], e[k]);
  // Orthonormal over S, and H C = S C e projected on the space kept.
  const Residuals r = residuals(h, s, c, e, n, m);
  EXPECT_LT(r.orth, 1e-9);
  const Vec fh = full(h, n), fs = full(s, n);
  Vec hc(n * m), sc(n * m), res(n * m);
  matmpy(n, n, m, fh.data(), c.data(), hc.data());
  matmpy(n, n, m, fs.data(), c.data(), sc.data());
  for (int k = 0; k < m; ++k)
    for (int i = 0; i < n; ++i) res[k * n + i] = hc[k * n + i] - e[k] * sc[k * n + i];
  matrec(x.data(), res.data(), nullptr, n, m, n, m, 5);  // X^T (H C - S C e), leading dim n
  // Only the first m rows of each column, which hold the projection on the kept space, must
  // vanish.
  for (int k = 0; k < m; ++k)
    for (int i = 0; i < m; ++i) EXPECT_NEAR(res[k * n + i], 0.0, 1e-9);
  EXPECT_NEAR(scftrc(pa.data(), s.data(), n, 1), 3.0, 1e-9);
  EXPECT_NEAR(scftrc(pb.data(), s.data(), n, 1), 2.0, 1e-9);
}

TEST(CoreGs, TooFewOrbitalsForTheElectronsEndsTheLink) {
  // Two functions with H and X both the unit matrix cannot hold three alpha electrons.
  Vec h = {1.0, 0.0, 1.0}, x = {1.0, 0.0, 0.0, 1.0}, c(4), e(2), pa(3), pb(3), w(7);
  EXPECT_THROW(CoreGs(2, 2, 3, 0, h.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data()), ErrorEnd);
}

class WrGuesTest : public ::testing::Test {
 protected:
  TestRwf rwf;
  MatFix f = loadfix(MORVANE_TEST_DATA_DIR "/h2o_sto3g.txt");
  // WrGues reads only the first triangle of 515, so the extra blocks only pad the record.
  void putSH() {
    conddf(IRwS, wlen(f.s.size()));
    fileio(1, -IRwS, wlen(f.s.size()), f.s.data(), 0);
    // 515: four blocks, the core Hamiltonian in the first two.
    Vec h4(4 * f.h.size(), 0.0);
    std::copy(f.h.begin(), f.h.end(), h4.begin());
    std::copy(f.h.begin(), f.h.end(), h4.begin() + f.h.size());
    conddf(IRwH, wlen(h4.size()));
    fileio(1, -IRwH, wlen(h4.size()), h4.data(), 0);
  }
  // The record is read whole, its length taken from itqry.
  Vec get(int rec) {
    Vec v(itqry(rec));
    fileio(2, -rec, wlen(v.size()), v.data(), 0);
    return v;
  }
};

TEST_F(WrGuesTest, ClosedShellRecordsFromTheOverlapAlone) {
  const int n = f.n;
  putSH();
  WrGues(n, n, 5, 5, false);
  const Vec e = get(IRwEig), ca = get(IRwCA), cb = get(IRwCB), p = get(IRwPA);
  ASSERT_EQ(e.size(), std::size_t(n));
  EXPECT_EQ(ca, cb);
  // A closed-shell guess writes no beta density.
  EXPECT_EQ(itqry(IRwPB), 0);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(e[k], f.e[k], 1e-10);
  const Residuals r = residuals(f.h, f.s, ca, e, n, n);
  EXPECT_LT(r.eig, 1e-10);
  EXPECT_LT(r.orth, 1e-10);
  // In the closed-shell case, 528 holds the total density, so its trace with S is 5 + 5 = 10.
  EXPECT_NEAR(scftrc(p.data(), f.s.data(), n, 1), 10.0, 1e-10);  // the total density
}

TEST_F(WrGuesTest, OpenShellRecordsWithTheVectorsOfFile685) {
  const int n = f.n;
  putSH();
  // Symmetric orthogonalisation S^-1/2 in 685, unlike what formv builds.
  Vec u(n * n), s(n), x(n * n, 0.0);
  diagd(f.s.data(), u.data(), s.data(), n, nullptr, nullptr, n, 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) x[j * n + i] += u[k * n + i] * u[k * n + j] / std::sqrt(s[k]);
  conddf(IRwX, n * n);
  fileio(1, -IRwX, wlen(n) * n, x.data(), 0);
  WrGues(n, n, 5, 4, true);
  const Vec e = get(IRwEig), ca = get(IRwCA), pa = get(IRwPA), pb = get(IRwPB);
  ASSERT_EQ(e.size(), std::size_t(2 * n));
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(e[k], f.e[k], 1e-10);
    // The beta energies must equal the alpha ones exactly, as they are a copy.
    EXPECT_EQ(e[n + k], e[k]);
  }
  EXPECT_LT(residuals(f.h, f.s, ca, e, n, n).eig, 1e-10);
  EXPECT_EQ(get(IRwCB), ca);
  EXPECT_NEAR(scftrc(pa.data(), f.s.data(), n, 1), 5.0, 1e-10);
  EXPECT_NEAR(scftrc(pb.data(), f.s.data(), n, 1), 4.0, 1e-10);
}

TEST_F(WrGuesTest, MissingOrUnusableInputEndsTheLink) {
  const int n = f.n;
  testing::internal::CaptureStdout();
  EXPECT_THROW(WrGues(n, n, 5, 5, false), ErrorEnd);
  EXPECT_NE(
      testing::internal::GetCapturedStdout().find("files " + std::to_string(IRwS) + " and " + std::to_string(IRwH)),
      std::string::npos);
  // A singular overlap: two identical functions.
  const Vec s2 = {1.0, 1.0, 1.0}, h2 = {-1.0, -0.5, -1.0};
  conddf(IRwS, 3);
  fileio(1, -IRwS, wlen(3), const_cast<real8*>(s2.data()), 0);
  conddf(IRwH, 3);
  fileio(1, -IRwH, wlen(3), const_cast<real8*>(h2.data()), 0);
  testing::internal::CaptureStdout();
  EXPECT_THROW(WrGues(2, 2, 1, 1, false), ErrorEnd);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("fewer than 2 positive eigenvalues"), std::string::npos);
}

}  // namespace
}  // namespace mrv
