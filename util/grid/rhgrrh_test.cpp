#include "util/grid/rhgrrh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/molbas.h"
#include "util/grid/molgrd.h"

namespace mrv {
namespace {

// Water (bohr) in 6-31G* with Cartesian d on /B/.
class RhGrRh : public DataDirs {
 protected:
  int water() {
    const int4 z[3] = {8, 1, 1};
    const double c[9] = {0, 0, -0.124038860, 0, 1.431430901, 0.984293362, 0, -1.431430901, 0.984293362};
    molbas(3, z, c, "6-31G*");
    return getnb6();
  }
};

// Water and a symmetric density matrix of random elements: the density at
// points near and far from the atoms is sum P(mu,nu) phi_mu phi_nu over
// aoval's values; the gradient and the second derivatives are central differences of the density and of the
// gradient; the basis values and gradients come back as aogrd gives them.
TEST_F(RhGrRh, DensityGradientAndSecondDerivatives) {
  const int nb = water();
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  std::vector<double> p(nb * (nb + 1) / 2);
  for (double& x : p) x = u(gen);
  const int m = 5;
  // Columns x, y, z of the points, leading dimension 7 (two rows spare).
  const int ld = 7;
  const double pts[m][3] = {{0.3, -0.2, 0.1}, {1.1, 0.7, -0.4}, {-2.0, 3.0, 2.5}, {0.0, 1.4, 1.0}, {0.5, 0.5, -1.5}};
  auto cols = [&](const double (*q)[3]) {
    std::vector<double> x(3 * ld, 99.0);
    for (int k = 0; k < m; ++k)
      for (int d = 0; d < 3; ++d) x[d * ld + k] = q[k][d];
    return x;
  };
  std::vector<double> rho(m), g(3 * m), h(6 * m), phi(m * nb), dphi(3 * m * nb), d2phi(6 * m * nb);
  rhgrrh(0, m, ld, 3, nb, cols(pts).data(), p.data(), 1e-10, rho.data(), g.data(), h.data(), phi.data(), dphi.data(),
         d2phi.data());
  std::vector<double> xyz(3 * m), f(m * nb), fg(3 * m * nb);
  for (int k = 0; k < m; ++k)
    for (int d = 0; d < 3; ++d) xyz[3 * k + d] = pts[k][d];
  aogrd(m, xyz.data(), f.data(), fg.data());
  for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(phi[i], f[i]);
  for (size_t i = 0; i < fg.size(); ++i) EXPECT_EQ(dphi[i], fg[i]);
  for (int k = 0; k < m; ++k) {
    double s = 0.0;
    for (int a = 0; a < nb; ++a)
      for (int b = 0; b < nb; ++b) {
        const int i = std::max(a, b), j = std::min(a, b);
        s += p[i * (i + 1) / 2 + j] * f[a * m + k] * f[b * m + k];
      }
    EXPECT_NEAR(rho[k], s, 1e-13) << k;
  }
  const double e = 1e-5;
  static const int pa[6] = {0, 1, 2, 0, 0, 1}, pb[6] = {0, 1, 2, 1, 2, 2};
  for (int d = 0; d < 3; ++d) {
    double pp[m][3], pq[m][3];
    for (int k = 0; k < m; ++k)
      for (int c2 = 0; c2 < 3; ++c2) pp[k][c2] = pq[k][c2] = pts[k][c2];
    for (int k = 0; k < m; ++k) pp[k][d] += e, pq[k][d] -= e;
    std::vector<double> r1(m), r2(m), g1(3 * m), g2(3 * m);
    rhgrrh(0, m, ld, 2, nb, cols(pp).data(), p.data(), 1e-10, r1.data(), g1.data(), nullptr, phi.data(), dphi.data(),
           nullptr);
    rhgrrh(0, m, ld, 2, nb, cols(pq).data(), p.data(), 1e-10, r2.data(), g2.data(), nullptr, phi.data(), dphi.data(),
           nullptr);
    for (int k = 0; k < m; ++k) {
      EXPECT_NEAR(g[d * m + k], (r1[k] - r2[k]) / (2 * e), 1e-8) << d << " " << k;
      for (int q = 0; q < 6; ++q) {
        if (pb[q] != d) continue;
        EXPECT_NEAR(h[q * m + k], (g1[pa[q] * m + k] - g2[pa[q] * m + k]) / (2 * e), 1e-7) << q << " " << k;
      }
    }
  }
}

// The density of a density matrix from its eigenvectors gives rhgrrh's
// density, gradient and second derivatives (times a unit vector of each
// point) over several blocks of points, for a full-rank indefinite matrix
// and for a density of five orbitals, which it holds as five vectors; the
// basis values of a call of one block are aogrd's.
TEST_F(RhGrRh, EigenvectorFormGivesTheSameDensity) {
  const int nb = water();
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  std::vector<double> full(nb * (nb + 1) / 2), orb(nb * (nb + 1) / 2), co(5 * nb);
  for (double& x : full) x = u(gen);
  for (double& x : co) x = u(gen);
  for (int i = 0, k = 0; i < nb; ++i)
    for (int j = 0; j <= i; ++j, ++k)
      for (int o = 0; o < 5; ++o) orb[k] += 2.0 * co[o * nb + i] * co[o * nb + j];
  const int m = 2 * RhoFac::Blk + 37;
  std::vector<double> xyz(3 * m), cols(3 * m), uv(3 * m);
  for (int k = 0; k < m; ++k) {
    double n2 = 0.0;
    for (int d = 0; d < 3; ++d) {
      xyz[3 * k + d] = cols[d * m + k] = 4.0 * u(gen);
      uv[3 * k + d] = u(gen);
      n2 += uv[3 * k + d] * uv[3 * k + d];
    }
    for (int d = 0; d < 3; ++d) uv[3 * k + d] /= std::sqrt(n2);
  }
  for (const auto& [p, rank] : {std::pair{&full, nb}, std::pair{&orb, 5}}) {
    SCOPED_TRACE(rank);
    std::vector<double> r0(m), g0(3 * m), h0(6 * m), phi(m * nb), dphi(3 * m * nb), d2phi(6 * m * nb);
    rhgrrh(0, m, m, 3, nb, cols.data(), p->data(), 0.0, r0.data(), g0.data(), h0.data(), phi.data(), dphi.data(),
           d2phi.data());
    RhoFac rf(nb, p->data());
    EXPECT_EQ(rf.rank(), rank);
    std::vector<double> r1(m), r2(m), r3(m), g2(3 * m), g3(3 * m), hu(3 * m);
    rf.eval(1, m, xyz.data(), nullptr, r1.data(), m, nullptr, nullptr);
    rf.eval(2, m, xyz.data(), nullptr, r2.data(), m, g2.data(), nullptr);
    rf.eval(3, m, xyz.data(), uv.data(), r3.data(), m, g3.data(), hu.data());
    static const int ab[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
    for (int k = 0; k < m; ++k) {
      EXPECT_NEAR(r1[k], r0[k], 1e-13 * (1.0 + std::abs(r0[k]))) << k;
      EXPECT_EQ(r2[k], r1[k]);
      EXPECT_EQ(r3[k], r1[k]);
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(g2[a * m + k], g0[a * m + k], 1e-12 * (1.0 + std::abs(g0[a * m + k]))) << k;
        EXPECT_EQ(g3[a * m + k], g2[a * m + k]);
        double h = 0.0;
        for (int b = 0; b < 3; ++b) h += h0[ab[a][b] * m + k] * uv[3 * k + b];
        EXPECT_NEAR(hu[a * m + k], h, 1e-11 * (1.0 + std::abs(h))) << k;
      }
    }
  }
  // One block: its basis values and gradients are aogrd's.
  const int m1 = 9;
  std::vector<double> r(m1), g(3 * m1), f(m1 * nb), fg(3 * m1 * nb);
  RhoFac rf(nb, orb.data());
  rf.eval(2, m1, xyz.data(), nullptr, r.data(), m1, g.data(), nullptr);
  aogrd(m1, xyz.data(), f.data(), fg.data());
  for (int i = 0; i < m1 * nb; ++i) EXPECT_EQ(rf.phi()[i], f[i]);
  for (int i = 0; i < 3 * m1 * nb; ++i) EXPECT_EQ(rf.dphi()[i], fg[i]);
  // The values alone are the values that come with the gradients.
  std::vector<double> fv(m1 * nb);
  std::vector<int> sh(B.NShell);
  for (int s = 0; s < B.NShell; ++s) sh[s] = s + 1;
  aogrds(m1, xyz.data(), B.NShell, sh.data(), fv.data(), nullptr);
  EXPECT_EQ(fv, f);
}

}  // namespace
}  // namespace mrv
