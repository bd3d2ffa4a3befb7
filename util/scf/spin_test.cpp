#include "util/scf/spin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "util/linalg/linalg.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

// Packed density of the first NOcc columns of C (N x NOcc).
Vec dens(int n, int nocc, const Vec& c) {
  Vec p(n * (n + 1) / 2, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
      for (int k = 0; k < nocc; ++k) p[i * (i + 1) / 2 + j] += c[k * n + i] * c[k * n + j];
  return p;
}

struct Res {
  real8 s2, s2a, s4;
};
Res both(int n, int na, int nb, const Vec& ca, const Vec& cb, const Vec* s) {
  Res r{};
  r.s2 = spin(n, na, nb, dens(n, na, ca).data(), dens(n, nb, cb).data(), s ? s->data() : nullptr);
  testing::internal::CaptureStdout();
  annil(6, 0, na, nb, n, -1, ca.data(), cb.data(), s ? s->data() : nullptr, r.s2a, r.s4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  return r;
}

// One alpha and one beta electron in orbitals of overlap d: a triplet with
// the weight (1 - d**2)/2, so <S**2> = 1 - d**2, <S**4> = 2 (1 - d**2),
// and the annihilated wavefunction is a pure singlet.
TEST(Spin, TwoElectronsInOrbitalsOfGivenOverlap) {
  for (real8 d : {0.0, 0.6, 0.95, 1.0}) {
    SCOPED_TRACE(d);
    const Vec ca = {1.0, 0.0}, cb = {d, std::sqrt(1.0 - d * d)};
    const Res r = both(2, 1, 1, ca, cb, nullptr);
    EXPECT_NEAR(r.s2, 1.0 - d * d, 1e-12);
    EXPECT_NEAR(r.s4, 2.0 * (1.0 - d * d), 1e-12);
    EXPECT_NEAR(r.s2a, 0.0, 1e-12);
  }
}

// Beta orbitals among the alpha ones (a high-spin determinant): a pure spin
// state, left alone by the annihilation; with a non-orthogonal basis.
TEST(Spin, HighSpinDeterminantsArePure) {
  std::mt19937 g(3);
  std::uniform_real_distribution<real8> u(-0.2, 0.2);
  const int n = 6;
  Vec s(n * (n + 1) / 2);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) s[i * (i + 1) / 2 + j] = i == j ? 1.0 : u(g);
  Vec x(n * n);
  ASSERT_EQ(formv(n, n, 0.0, s.data(), x.data()), n);  // S-orthonormal orbitals
  for (auto [na, nb] : {std::pair{3, 1}, {4, 2}, {2, 2}, {5, 0}}) {
    SCOPED_TRACE(std::to_string(na) + " " + std::to_string(nb));
    const real8 sz = 0.5 * (na - nb), ss = sz * (sz + 1.0);
    const Res r = both(n, na, nb, x, x, &s);
    EXPECT_NEAR(r.s2, ss, 1e-10);
    EXPECT_NEAR(r.s2a, ss, 1e-10);
    EXPECT_NEAR(r.s4, ss * ss, 1e-10);
  }
}

// Unrelated alpha and beta orbitals: the spin components found through the
// corresponding orbitals reproduce <S**2> of the density formula (printed
// "before" value), and the annihilation lowers it; <S**4> >= <S**2>**2.
TEST(Spin, AnnihilationOfAGeneralDeterminant) {
  std::mt19937 g(5);
  std::normal_distribution<real8> u;
  const int n = 7, na = 4, nb = 2;
  Vec a(n * n), b(n * n), xa(n * n), xb(n * n), s(n * (n + 1) / 2, 0.0);
  for (int i = 0; i < n; ++i) s[i * (i + 1) / 2 + i] = 1.0;
  // Orthonormal sets from random matrices (the orthogonalising vectors of
  // their Gram matrices, applied to them).
  for (Vec* m : {&a, &b})
    for (real8& v : *m) v = u(g);
  for (auto [m, o] : {std::pair{&a, &xa}, {&b, &xb}}) {
    Vec gram(n * (n + 1) / 2), t(n * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) gram[i * (i + 1) / 2 + j] = sprod(n, m->data() + i * n, m->data() + j * n);
    ASSERT_EQ(formv(n, n, 0.0, gram.data(), t.data()), n);
    matmpy(n, n, n, m->data(), t.data(), o->data());
  }
  const Res r = both(n, na, nb, xa, xb, nullptr);
  real8 s2a = 0, s4 = 0;
  testing::internal::CaptureStdout();
  annil(6, 0, na, nb, n, 0, xa.data(), xb.data(), nullptr, s2a, s4);
  const std::string out = testing::internal::GetCapturedStdout();
  real8 before = 0, after = 0;
  ASSERT_EQ(std::sscanf(out.c_str(),
                        " Annihilation of the first spin contaminant:\n S**2 before annihilation %lf,   after %lf",
                        &before, &after),
            2)
      << out;
  EXPECT_NEAR(before, r.s2, 1e-4);
  EXPECT_NEAR(after, r.s2a, 1e-4);
  EXPECT_LT(r.s2a, r.s2);
  EXPECT_GE(r.s2a, 0.5 * (na - nb) * (0.5 * (na - nb) + 1) - 1e-12);
  EXPECT_GE(r.s4, r.s2 * r.s2);
}

}  // namespace
}  // namespace mrv
